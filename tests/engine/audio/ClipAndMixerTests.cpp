// Clips from files and mixers: loading, bad files, exposed parameters, groups.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "AudioTestSupport.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Debug.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A content folder of the test's own, with Resources/Sounds in it.
class ClipFiles : public ::testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the engine is still
    // there when the assets are unloaded.
    EngineTestHost host;
    // One folder per test: ctest runs the tests of this executable in parallel processes.
    fs::path root = fs::path(QM_TEST_DATA_DIR) / "clip-assets" /
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        // Clears what an earlier run may have left, so a stale file cannot make a load succeed.
        fs::remove_all(root);
        fs::create_directories(root / "Resources" / "Sounds");
        std::ofstream(root / "build-list.json") << R"({"scenes": []})";
        SetAssetRoot(root.string());
        AudioClip::RegisterLoaders();
    }
    void TearDown() override {
        // Load hands out shared clips, so they are dropped here while the root still points at
        // this test's folder.
        AssetLoader::UnloadAll();
        SetAssetRoot("");
    }
    // Writes a quiet sine of the given format into Resources/Sounds. The buffer holds frames *
    // channels interleaved values, whereas sf_writef_float counts frames.
    void Write(const std::string& name, int format, int channels, int rate, int frames) {
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = rate;
        info.format = format;
        std::string file = (root / "Resources" / "Sounds" / name).string();
        SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
        // A fatal check in a helper leaves only the helper, so the test itself goes on to its
        // load. With no handle to ask, sf_strerror(nullptr) gives the reason the open failed.
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        std::vector<float> s(static_cast<size_t>(frames * channels));
        for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * static_cast<float>(std::sin(0.05 * double(i)));
        sf_writef_float(f, s.data(), frames);
        // Closing completes the file, which has to happen before the test loads it.
        sf_close(f);
    }
};

TEST_F(ClipFiles, LoadsEachFormatOnceWithItsProperties) {
    struct Case {
        const char* file;
        const char* path;
        int format, channels, rate, frames;
    };
    // The paths carry no extension, so the loader has to find the file by its stem. The lengths
    // come to 22050 / 22050 = 1 s, 22050 / 44100 = 0.5 s and 96000 / 48000 = 2 s.
    const Case cases[] = {
        {"Wav.wav", "Sounds/Wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 22050},
        {"Ogg.ogg", "Sounds/Ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 22050},
        {"Flac.flac", "Sounds/Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, 96000},
    };
    for (const Case& c : cases) {
        Write(c.file, c.format, c.channels, c.rate, c.frames);
        AudioClip* clip = AudioClip::Load(c.path);
        ASSERT_NE(clip, nullptr) << c.file;
        EXPECT_EQ(clip->name(), fs::path(c.file).stem().string());
        EXPECT_EQ(clip->channels(), c.channels) << c.file;
        EXPECT_EQ(clip->frequency(), c.rate) << c.file;
        EXPECT_EQ(clip->samples(), c.frames) << c.file;
        EXPECT_NEAR(clip->length(), float(c.frames) / float(c.rate), 1e-4f) << c.file;
        // The same pointer for the same path, so a change made to one loaded clip shows up for
        // each of its users.
        EXPECT_EQ(AudioClip::Load(c.path), clip) << "decoded once and shared";
    }
}

TEST_F(ClipFiles, MissingOrCorruptFilesLogOneErrorAndGiveNull) {
    // Begins like a wave file but has no valid content, so the file is found and fails in
    // decoding; the other path fails because there is no file.
    std::ofstream(root / "Resources" / "Sounds" / "Broken.wav") << "RIFF....not a wave file at all";
    for (const char* path : {"Sounds/Broken", "Sounds/Nowhere"}) {
        // One capture per path, so each failure is counted by itself.
        LogCapture log;
        EXPECT_EQ(AudioClip::Load(path), nullptr) << path;
        EXPECT_EQ(log.Count(LogType::Error), 1u) << path;
    }
    // A source given no clip plays nothing.
    AudioSource* s = test::MakeSource(AudioClip::Load("Sounds/Nowhere"));
    s->Play();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(ClipFiles, TemplatesAuthorSourcesAndFilters) {
    Write("Hum.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 22050);
    fs::create_directories(root / "Resources" / "Prefabs");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the load below.
    std::ofstream(root / "Resources" / "Prefabs" / "Speaker.prefab.json") << R"({"root": {"name": "Speaker", "components": [
        {"type": "AudioSource", "fields": {"clip": {"asset": "Resources/Sounds/Hum"}, "volume": 3, "pitch": 0,
                                           "loop": true, "spatialBlend": 1, "rolloffMode": "Linear"}},
        {"type": "AudioLowPassFilter", "fields": {"cutoffFrequency": 1, "lowpassResonanceQ": 2}}]}})";
    auto* prefab = Resources::Load<GameObject>("Prefabs/Speaker");
    ASSERT_NE(prefab, nullptr);
    auto* copy = static_cast<GameObject*>(Object::Instantiate(prefab));
    auto* source = copy->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name(), "Hum");
    // The template does not mention playOnAwake, so this rests on its default being on.
    EXPECT_TRUE(source->isPlaying()) << "plays on awake";
    EXPECT_TRUE(source->loop());
    // Values from a file are held to limits as well: volume 3 becomes 1, pitch 0 becomes MIN_PITCH
    // and, further down, a cutoff of 1 becomes 10.
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    EXPECT_FLOAT_EQ(source->pitch(), AudioSource::MIN_PITCH);
    EXPECT_EQ(source->rolloffMode(), AudioRolloffMode::Linear);
    auto* lp = copy->GetComponent<AudioLowPassFilter>();
    ASSERT_NE(lp, nullptr);
    EXPECT_FLOAT_EQ(lp->cutoffFrequency(), 10.0f);
    EXPECT_FLOAT_EQ(lp->lowpassResonanceQ(), 2.0f);
}

// The files refer to each other in a circle: the mixer lists its groups, and each group names the
// mixer. Loading the mixer alone has to bring in the groups and end with both sides pointing at
// the same objects.
TEST_F(ClipFiles, MixerAndGroupsLoadFromAssetFiles) {
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(root / "Resources" / "Audio" / name) << text; };
    // An ofstream does not create folders, so this has to come before the first call of write.
    fs::create_directories(root / "Resources" / "Audio");
    write("Master.asset.json", R"({"type": "AudioMixerGroup", "fields": {"audioMixer": {"asset": "Resources/Audio/Main"}, "parent": null, "volume": 0}})");
    write("Music.asset.json", R"({"type": "AudioMixerGroup", "fields": {"audioMixer": {"asset": "Resources/Audio/Main"}, "parent": {"asset": "Resources/Audio/Master"}, "volume": -3}})");
    write("Main.asset.json", R"({"type": "AudioMixer", "fields": {
        "groups": [{"asset": "Resources/Audio/Master"}, {"asset": "Resources/Audio/Music"}],
        "exposedParameters": [{"name": "MusicVolume", "group": {"asset": "Resources/Audio/Music"}}]}})");
    auto* mixer = Resources::Load<AudioMixer>("Audio/Main");
    ASSERT_NE(mixer, nullptr);
    float v = 0;
    // The exposed name leads to the Music group, so the value read is that group's own volume of
    // -3.
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
    EXPECT_FLOAT_EQ(v, -3.0f);
    auto music = mixer->FindMatchingGroups("Music");
    ASSERT_EQ(music.size(), 1u);
    // The path is built from the parent links, starting at the top group.
    EXPECT_EQ(music[0]->path(), "Master/Music");
    EXPECT_EQ(music[0]->audioMixer(), mixer);
    bool listed = false;
    for (AudioMixer* m : AudioMixer::LoadedMixers()) listed = listed || m == mixer;
    EXPECT_TRUE(listed);
}

// The members depend on their order: the mixer needs the host, the groups need the mixer, and
// Ambience needs Music as its parent. The tree is Master with Music and SFX below it, and Ambience
// below Music.
class Mixers : public ::testing::Test {
protected:
    EngineTestHost host;
    AudioMixer* mixer = AudioMixer::Create("Main");
    AudioMixerGroup* music = mixer->AddGroup("Music");
    AudioMixerGroup* sfx = mixer->AddGroup("SFX");
    AudioMixerGroup* ambience = mixer->AddGroup("Ambience", music);
    void SetUp() override {
        mixer->ExposeParameter("MasterVolume", mixer->masterGroup());
        mixer->ExposeParameter("MusicVolume", music);
        mixer->ExposeParameter("SFXVolume", sfx);
    }
};

TEST_F(Mixers, ExposedParametersSetGetAndClear) {
    for (float dB : {0.0f, -6.0f, -80.0f, -144.0f, 10.0f}) {
        EXPECT_TRUE(mixer->SetFloat("SFXVolume", dB));
        // Starts at a value that none of the cases use, so a GetFloat that wrote nothing would be
        // noticed.
        float v = 1;
        EXPECT_TRUE(mixer->GetFloat("SFXVolume", v));
        EXPECT_FLOAT_EQ(v, dB);
    }
    // The loop ended on 10 dB, so the gain is 10^(10/20) = 3.16; gains above 1 are allowed.
    EXPECT_FLOAT_EQ(sfx->Gain(), static_cast<float>(std::pow(10.0, 10.0 / 20.0)));
    EXPECT_TRUE(mixer->SetFloat("MasterVolume", -144.0f));
    // -144 dB on the master counts as silence. The plain formula would leave about 6e-8, which
    // this comparison does not accept as 0. It also shows that a group's effective gain includes
    // its parents.
    EXPECT_FLOAT_EQ(sfx->EffectiveGain(), 0.0f);
    // Clearing drops the value that was set and brings back the group's own volume, 0 dB here.
    EXPECT_TRUE(mixer->ClearFloat("MasterVolume"));
    float v = 1;
    EXPECT_TRUE(mixer->GetFloat("MasterVolume", v));
    EXPECT_FLOAT_EQ(v, 0.0f);

    // An unknown name must leave the output argument as it was, so the 7 has to survive.
    float untouched = 7;
    EXPECT_FALSE(mixer->SetFloat("NoSuchVolume", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("NoSuchVolume", untouched));
    EXPECT_FALSE(mixer->ClearFloat("NoSuchVolume"));
    EXPECT_FLOAT_EQ(untouched, 7.0f);
    LogCapture log;
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_FALSE(mixer->ExposeParameter("MusicVolume", sfx)) << "names are unique";
}

// A search matches whole names along a group's path, so "Music" also finds Ambience at
// Master/Music/Ambience, but "Mus" finds nothing. The empty string matches each group. The vectors
// are compared in order, so the order of the results counts too.
TEST_F(Mixers, FindMatchingGroupsByWholeNames) {
    struct Case {
        const char* subPath;
        std::vector<AudioMixerGroup*> expected;
    };
    for (const Case& c : {Case{"Music", {music, ambience}}, Case{"Master", {mixer->masterGroup(), music, sfx, ambience}},
                          Case{"Music/Ambience", {ambience}}, Case{"Mus", {}}, Case{"", {mixer->masterGroup(), music, sfx, ambience}}})
        EXPECT_EQ(mixer->FindMatchingGroups(c.subPath), c.expected) << c.subPath;
}

TEST_F(Mixers, RegistryListsLiveMixers) {
    // Compares addresses only and does not look inside the mixer, which matters for the second
    // call, made after the mixer is destroyed.
    auto contains = [&] {
        for (AudioMixer* m : AudioMixer::LoadedMixers())
            if (m == mixer) return true;
        return false;
    };
    EXPECT_TRUE(contains());
    Object::DestroyImmediate(mixer);
    EXPECT_FALSE(contains());
}

}  // namespace
}  // namespace qm
