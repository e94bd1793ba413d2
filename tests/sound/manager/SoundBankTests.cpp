// Banks: cool-downs, clip choice, impact mapping, filters and envelopes, and
// the composite kinds.
#include <algorithm>
#include <cmath>
#include <set>

#include "SoundTestSupport.h"
#include "engine/audio/AudioFilters.h"
#include "engine/math/Random.h"
#include "sound/manager/PlaySoundOnStart.h"

namespace qm {
namespace {

using soundtest::Clip;
using soundtest::EffectBank;

// Fixture for the bank tests. Cool-downs are judged by the clock, so it adds a way to reach a
// given unscaled time, whatever the time was before.
class SoundBanks : public soundtest::SoundWorld {
protected:
    // Steps to an unscaled time (frames are capped at the maximum delta).
    void RunTo(float unscaledTime) {
        // The remaining time is read from the clock again after each step, so rounding does not
        // add up. One second ahead takes four steps of 0.25; a time already reached takes none.
        // The small threshold keeps a rounding remainder from causing another step.
        for (float dt = unscaledTime - Time::unscaledTime(); dt > 1e-6f; dt = unscaledTime - Time::unscaledTime())
            host.Step(1, std::min(dt, 0.25f));
    }
};

TEST_F(SoundBanks, CooldownRunsOnUnscaledTimeAndIsStrict) {
    auto* bank = EffectBank("Ouch", {Clip("ouch", 0.01f)});
    bank->SetCooldown(0.2f);
    struct Case {
        float time;
        bool plays;
    };
    // The first play at 10.0 starts the 0.2 second cool-down. 10.2 is its very end and still
    // refuses, 10.25 is past it. The refusal at 10.1 must not restart the wait, or 10.25 would be
    // refused as well.
    const Case cases[] = {{10.0f, true}, {10.1f, false}, {10.2f, false}, {10.25f, true}};
    // Scaled time stands still from here on, so a cool-down measured with it would never run out.
    // The scale is global and is set back at the end of the test.
    Time::SetTimeScale(0.0f);
    for (const Case& c : cases) {
        RunTo(c.time);
        const float before = bank->LastPlayedTime();
        const bool played = static_cast<bool>(EffectSoundBankExtenstions::Play(bank));
        EXPECT_EQ(played, c.plays) << "at " << c.time;
        if (!c.plays) {
            EXPECT_EQ(bank->LastPlayedTime(), before) << "a refused play changes nothing";
        }
    }
    Time::SetTimeScale(1.0f);
}

TEST_F(SoundBanks, TwoDimensionalImpactsPlayOncePerFrameEvenWithoutCooldown) {
    auto* bank = ScriptableObject::CreateInstance<ImpactSoundBank>();
    bank->SetClips({Clip("thud", 0.5f)});
    // Without a position the second play in the same frame is refused, though no cool-down is set.
    // Plays with a position are not limited this way, neither by each other nor by the earlier
    // play without one.
    EXPECT_TRUE(ImpactSoundBankExtenstions::Play(bank, 3.0f));
    EXPECT_FALSE(ImpactSoundBankExtenstions::Play(bank, 3.0f));
    EXPECT_TRUE(ImpactSoundBankExtenstions::Play(bank, Vector3(1, 0, 0), 3.0f));
    EXPECT_TRUE(ImpactSoundBankExtenstions::Play(bank, Vector3(1, 0, 0), 3.0f));
    host.Step();
    EXPECT_TRUE(ImpactSoundBankExtenstions::Play(bank, 3.0f));
}

TEST_F(SoundBanks, SequencesSkipEmptyEntriesAndNeverAskWithoutEnd) {
    AudioClip* a = Clip("A", 1.0f);
    AudioClip* b = Clip("B", 1.0f);
    AudioClip* c = Clip("C", 1.0f);
    struct Case {
        ClipSelectionMode mode;
        std::vector<AudioClip*> clips;
        std::vector<AudioClip*> expected;
    };
    const Case cases[] = {
        {ClipSelectionMode::ClampedSequence, {a, b, c}, {a, b, c, c, c}},
        {ClipSelectionMode::LoopingSequence, {a, b, c}, {a, b, c, a, b}},
        {ClipSelectionMode::LoopingSequence, {a, nullptr, c}, {a, c, a, c}},
        // Resting on an empty last entry: no clip, and no endless asking.
        {ClipSelectionMode::ClampedSequence, {a, nullptr}, {a, nullptr, nullptr}},
        {ClipSelectionMode::Random, {nullptr, nullptr}, {nullptr, nullptr}},
    };
    for (const Case& k : cases) {
        // The bank remembers its place in the sequence, so each case needs a new one to begin at
        // the first clip.
        auto* bank = EffectBank("Seq", k.clips);
        bank->SetClipSelection(k.mode);
        std::vector<AudioClip*> got;
        // Asks once per expected entry, null results included. A selection that kept searching for
        // a set clip among empty entries would hang here.
        for (size_t i = 0; i < k.expected.size(); ++i) got.push_back(bank->GetNextClip());
        EXPECT_EQ(got, k.expected) << static_cast<int>(k.mode);
    }
}

TEST_F(SoundBanks, RandomAndShuffleAlwaysGiveASetClipWhenOneExists) {
    AudioClip* a = Clip("A", 1.0f);
    AudioClip* b = Clip("B", 1.0f);
    for (ClipSelectionMode mode : {ClipSelectionMode::Random, ClipSelectionMode::Shuffle}) {
        auto* bank = EffectBank("Gappy", {a, nullptr, b, nullptr, nullptr});
        bank->SetClipSelection(mode);
        std::set<AudioClip*> seen;
        // 300 draws make it all but certain that both clips turn up. A null result would join the
        // set as a third member and fail the comparison.
        for (int i = 0; i < 300; ++i) seen.insert(bank->GetNextClip());
        EXPECT_EQ(seen, (std::set<AudioClip*>{a, b})) << static_cast<int>(mode);
    }
}

TEST_F(SoundBanks, ShuffleRepeatsNoClipWithinACycle) {
    auto* bank = EffectBank("Steps", {Clip("1", 1), Clip("2", 1), Clip("3", 1), Clip("4", 1)});
    bank->SetClipSelection(ClipSelectionMode::Shuffle);
    // One bank serves all five cycles, and four draws use up exactly one shuffle of its four
    // clips. The groups of four therefore stay in line with the cycles; a clip may still come
    // twice in a row across the border between two of them.
    for (int cycle = 0; cycle < 5; ++cycle) {
        std::set<AudioClip*> seen;
        for (int i = 0; i < 4; ++i) seen.insert(bank->GetNextClip());
        EXPECT_EQ(seen.size(), 4u);
    }
}

TEST_F(SoundBanks, ImpactVelocityMapsOntoVolumeAndPitch) {
    auto* bank = ScriptableObject::CreateInstance<ImpactSoundBank>();
    bank->SetClips({Clip("crash", 1.0f)});
    bank->SetVelocityRange({2.0f, 5.0f});
    bank->SetVolumeRange({0.2f, 0.8f});
    bank->SetPitchRange({0.9f, 1.1f});
    struct Case {
        float velocity;
        ImpactPitchMode mode;
        float volume;
        float pitch;
    };
    // Velocity is clamped to 2..5 and turned into a fraction of that range. 3.5 gives (3.5 - 2) /
    // 3 = 0.5, so volume is 0.2 + 0.5 * 0.6 = 0.5 and pitch 0.9 + 0.5 * 0.2 = 1.0. The lower pitch
    // mode turns the pitch around and leaves volume alone, so 9.0 gives 0.8 and 0.9.
    const Case cases[] = {{1.0f, ImpactPitchMode::HigherPitchWithBiggerImpact, 0.2f, 0.9f},
                          {3.5f, ImpactPitchMode::HigherPitchWithBiggerImpact, 0.5f, 1.0f},
                          {9.0f, ImpactPitchMode::HigherPitchWithBiggerImpact, 0.8f, 1.1f},
                          {9.0f, ImpactPitchMode::LowerPitchWithBiggerImpact, 0.8f, 0.9f}};
    for (const Case& c : cases) {
        bank->SetPitchMode(c.mode);
        auto sound = ImpactSoundBankExtenstions::Play(bank, Vector3::zero, c.velocity);
        ASSERT_TRUE(sound);
        EXPECT_NEAR(sound->BaseVolume(), c.volume, 1e-5f) << c.velocity;
        EXPECT_NEAR(sound->BasePitch(), c.pitch, 1e-5f) << c.velocity;
        sound.StopAndDestroy();
    }
    // A value outside the enumeration is accepted by the setter and reported when the bank is
    // played.
    bank->SetPitchMode(static_cast<ImpactPitchMode>(7));
    EXPECT_THROW(ImpactSoundBankExtenstions::Play(bank, Vector3::zero, 1.0f), ArgumentOutOfRangeException);
}

TEST_F(SoundBanks, EnvelopesShapeTheClip) {
    StartFadeSoundBankFilter start;
    EndFadeSoundBankFilter end;
    struct Case {
        float time;
        float start;
        float end;
    };
    // Both filters use their default window of one second on a 3 second clip: the start filter
    // rises from 0 to 1 until 1.0, the end filter falls from 1 to 0 after 2.0. Outside its window
    // each one stays at 1.
    const Case cases[] = {{0.0f, 0.0f, 1.0f}, {0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f},
                          {2.0f, 1.0f, 1.0f}, {2.5f, 1.0f, 0.5f}, {3.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(start.GetVolumeMultiplier(c.time, 3.0f), c.start, 1e-5f) << c.time;
        EXPECT_NEAR(end.GetVolumeMultiplier(c.time, 3.0f), c.end, 1e-5f) << c.time;
    }
    // A 5 second fade that must end with the 3 second clip would have begun at -2. At time 0 two
    // of its five seconds are over, which leaves 1 - 2/5 = 0.6.
    EndFadeSoundBankFilter longer(5.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(longer.GetVolumeMultiplier(0.0f, 3.0f), 0.6f, 1e-5f) << "starts partway through its window";
    // With a window of zero length there is no progress to work out, and the multiplier is the
    // third argument, 0.3, at 2 seconds too.
    StartFadeSoundBankFilter empty(0.0f, 0.0f, 0.3f, 1.0f);
    EXPECT_EQ(empty.GetVolumeMultiplier(2.0f, 3.0f), 0.3f);
}

TEST_F(SoundBanks, ComponentFiltersFollowTheirInstances) {
    auto* bank = EffectBank("Sewer", {Clip("drip", 5.0f)});
    bank->ReverbFilter().SetEnabled(true);
    bank->ReverbFilter().decayTime = 3.0f;
    // Both sounds share the bank's filter settings, but each has a reverb component on its own
    // game object, so stopping one must not silence the other's reverb.
    auto one = EffectSoundBankExtenstions::Play(bank);
    auto two = EffectSoundBankExtenstions::Play(bank);
    auto* reverbOne = one->gameObject()->GetComponent<AudioReverbFilter>();
    auto* reverbTwo = two->gameObject()->GetComponent<AudioReverbFilter>();
    ASSERT_TRUE(reverbOne && reverbTwo);
    EXPECT_TRUE(reverbOne->enabled() && reverbTwo->enabled());
    EXPECT_FLOAT_EQ(reverbOne->decayTime(), 3.0f);
    // The new value is copied to the components during a step, so it is checked after one.
    bank->ReverbFilter().decayTime = 4.0f;
    host.Step();
    EXPECT_FLOAT_EQ(reverbTwo->decayTime(), 4.0f) << "a change reaches every playing instance";
    EXPECT_EQ(one->gameObject()->GetComponent<AudioLowPassFilter>(), nullptr) << "disabled filters add nothing";
    one.StopAndDestroy();
    EXPECT_FALSE(reverbOne->enabled()) << "its own component is disabled and kept";
    EXPECT_TRUE(reverbTwo->enabled());
    // The filter keeps track of the components of sounds in play: two were added and one was let
    // go. The component of the stopped sound still exists, but is no longer updated from here.
    EXPECT_EQ(bank->ReverbFilter().FilterComponents().size(), 1u);
}

TEST_F(SoundBanks, SequencePlaysRepetitionsThenFinishesAndReturnsEverything) {
    auto* a = EffectBank("A", {Clip("a", 0.3f)});
    auto* b = EffectBank("B", {Clip("b", 0.3f)});
    auto* bank = ScriptableObject::CreateInstance<SequenceSoundBank>();
    SequenceSoundBank::SectionData first;
    first.Sound.SetBank(a);
    first.Repititions = 2;
    SequenceSoundBank::SectionData second;
    second.Sound.SetBank(b);
    bank->EditSections() = {first, second};
    auto sequence = SequenceSoundBankExtenstions::Play(bank);
    ASSERT_TRUE(sequence);
    // One child per section, not per repetition: section A is played twice by the same child. The
    // section index below does count repetitions, which is why it runs 0, 1, 2 for two sections.
    EXPECT_EQ(sequence->ChildSounds().size(), 2u);
    std::vector<int> indices;
    // 60 steps of 0.05 allow 3 seconds for 0.9 seconds of sound, so a sequence that never finishes
    // ends the loop and fails below.
    for (int i = 0; i < 60 && sequence; ++i) {
        host.Step(1, 0.05f);
        // The handle is tested again because the step itself may have finished the sequence. An
        // index is recorded just when it changes, so the list shows the order and not the number
        // of frames.
        if (sequence && (indices.empty() || indices.back() != sequence->EffectiveSectionIndex()))
            indices.push_back(sequence->EffectiveSectionIndex());
    }
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(sequence) << "finished and back in the pool";
    EXPECT_TRUE(pool->ActiveInstances().empty()) << "children returned with it";
}

TEST_F(SoundBanks, BlendWeighsLayersByTheirCurves) {
    auto* rising = EffectBank("Rise", {Clip("r", 5.0f)});
    auto* falling = EffectBank("Fall", {Clip("f", 5.0f)});
    auto* bank = ScriptableObject::CreateInstance<BlendSoundBank>();
    BlendSoundBank::LayerData up;
    up.Sound.SetBank(rising);
    BlendSoundBank::LayerData down;
    down.Sound.SetBank(falling);
    // This layer falls from 1 to 0 while the other, with the default curve, rises from 0 to 1. At
    // 0 the weights are 0 and 1, at 0.5 they are equal.
    down.BlendCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    bank->EditLayers() = {up, down};
    auto blend = BlendSoundBankExtenstions::Play(bank);
    ASSERT_TRUE(blend);
    for (float parameter : {0.0f, 0.5f}) {
        blend->SetBlendParameter(parameter);
        host.Step();
        auto layers = blend->Layers();
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_NEAR(layers[0]->ParentVolumeMultiplier(), parameter, 1e-5f);
        EXPECT_NEAR(layers[1]->ParentVolumeMultiplier(), 1.0f - parameter, 1e-5f);
    }
}

TEST_F(SoundBanks, AmbienceLoopsStartAndEffectsComeAndGo) {
    auto* caw = EffectBank("Caw", {Clip("caw", 0.2f)});
    auto* bank = ScriptableObject::CreateInstance<AmbienceSoundBank>();
    AmbienceSoundBank::LoopData wind;
    wind.Sound.SetClip(Clip("wind", 1.0f));
    AmbienceSoundBank::LoopData rain;
    rain.Sound.SetClip(Clip("rain", 1.0f));
    AmbienceSoundBank::EffectData effect;
    effect.Sound.SetBank(caw);
    effect.Cooldown = {1.0f, 1.0f};
    effect.SpawnDistance = {5.0f, 5.0f};
    bank->EditLoops() = {wind, rain};
    bank->EditEffects() = {effect};
    auto ambience = AmbienceSoundBankExtenstions::Play(bank, Vector3(0, 10, 0));
    ASSERT_TRUE(ambience);
    host.Step();
    for (SoundInstance* loop : ambience->LoopSounds()) EXPECT_TRUE(loop->IsPlaying());
    // With a fixed cool-down of 1 second, the first effect has appeared by 1.1 and its 0.2 second
    // clip is still playing. By 1.6 it has ended and the second is not yet due, so the list is
    // empty then.
    Run(1.1f);
    ASSERT_EQ(ambience->EffectSounds().size(), 1u);
    const Vector3 at = ambience->EffectSounds()[0]->transform()->position();
    EXPECT_GE(at.y, 10.0f) << "hemisphere effects never spawn below the centre";
    EXPECT_NEAR(Vector3::Distance(at, Vector3(0, 10, 0)), 5.0f, 5.0f);
    Run(0.5f);
    EXPECT_TRUE(ambience->EffectSounds().empty()) << "the effect ended and went back";
    Run(5.0f);
    EXPECT_TRUE(ambience) << "an ambience never finishes by itself";
    // Stopping the ambience must also give back its two loops and whatever effect is playing at
    // that moment, as the empty pool shows.
    ambience.StopAndDestroy();
    EXPECT_TRUE(pool->ActiveInstances().empty());
}

TEST_F(SoundBanks, CompositesThatContainThemselvesAreRefusedWithOneError) {
    auto* bank = ScriptableObject::CreateInstance<SequenceSoundBank>();
    bank->SetName("Loop of loops");
    SequenceSoundBank::SectionData self;
    // The bank is its own section, so building its children would go on without end if nothing
    // stopped it.
    self.Sound.SetBank(bank);
    bank->EditSections() = {self};
    LogCapture capture;
    auto sequence = SequenceSoundBankExtenstions::Play(bank);
    int errors = 0;
    // Counts just the errors that name the bank. However deep the refusal happens, it must be
    // reported once and not again at each level on the way out.
    for (const auto& line : capture.Entries())
        if (line.type == LogType::Error && line.message.find("Loop of loops") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
    if (sequence) sequence.StopAndDestroy();
    EXPECT_TRUE(pool->ActiveInstances().empty()) << "nothing left lent out";
}

TEST_F(SoundBanks, AnyBankPlaysThroughItsKind) {
    auto* impact = ScriptableObject::CreateInstance<ImpactSoundBank>();
    impact->SetClips({Clip("thud", 1.0f)});
    impact->SetVolumeRange({0.3f, 0.9f});
    // Called with just the bank, so the general Play has to find the kind itself and supply a
    // velocity. As then gives the handle its concrete type, which BaseVolume needs.
    auto sound = SoundBankExtenstions::Play(impact);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound.As<EffectSoundInstance>()->BaseVolume(), 0.3f, 1e-6f) << "velocity 0: the lower end";
    auto* empty = ScriptableObject::CreateInstance<BlendSoundBank>();
    // A blend without layers and a null bank both give an empty handle, with no exception. The
    // cast gives the null pointer the bank type.
    EXPECT_FALSE(SoundBankExtenstions::Play(empty));
    EXPECT_FALSE(SoundBankExtenstions::Play(static_cast<SoundBank*>(nullptr)));
}

TEST_F(SoundBanks, PlaySoundOnStartLoopsAndFadesIn) {
    auto* bank = EffectBank("Hum", {Clip("hum", 0.5f)});
    GameObject* go = GameObject::Create("Speaker");
    auto* player = go->AddComponent<PlaySoundOnStart>();
    // Everything is set before the first step, because the component starts its sound in that step
    // and uses the settings it finds then.
    player->SetSoundBank(bank);
    player->SetPosition(PlaySoundOnStart::SoundPosition::FollowTransform);
    player->SetLoop(true);
    player->SetFadeInDuration(1.0f);
    host.Step();
    auto sound = player->PlayedSound().As<EffectSoundInstance>();
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->IsLooping());
    EXPECT_TRUE(sound->IsFadingIn());
    // Four times the length of the 0.5 second clip, and past the end of the fade-in: neither may
    // return a looping sound to the pool.
    Run(2.0f);
    EXPECT_TRUE(sound) << "looping";
    // The sound fades for 0.2 seconds and then goes back to the pool, so the handle is empty by
    // 0.5.
    player->StopSound(0.2f);
    Run(0.5f);
    EXPECT_FALSE(sound);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Fixture for section timing, pausing and default values; it adds nothing to the shared sound
// world.
class SoundSequences : public soundtest::SoundWorld {};

TEST_F(SoundSequences, ANegativeDelayStartsTheNextSectionBeforeThePreviousEnds) {
    auto* a = soundtest::EffectBank("A", {soundtest::Clip("a", 1.0f)});
    auto* b = soundtest::EffectBank("B", {soundtest::Clip("b", 1.0f)});
    auto* bank = ScriptableObject::CreateInstance<SequenceSoundBank>();
    SequenceSoundBank::SectionData first;
    first.Sound.SetBank(a);
    SequenceSoundBank::SectionData second;
    second.Sound.SetBank(b);
    // A negative delay counts back from the end of the section before. A lasts 1 second, so B is
    // due at 1.0 - 0.5 = 0.5.
    second.Delay = -0.5f;
    bank->EditSections() = {first, second};
    auto sequence = SequenceSoundBankExtenstions::Play(bank);
    ASSERT_TRUE(sequence);
    const auto children = sequence->ChildSounds();
    ASSERT_EQ(children.size(), 2u);
    // The children come in section order, and both sections hold effect banks, which is what makes
    // these casts valid.
    auto* sectionA = static_cast<EffectSoundInstance*>(children[0]);
    auto* sectionB = static_cast<EffectSoundInstance*>(children[1]);
    // At 0.4 A has about 0.6 seconds left, still more than the overlap, so B must wait. At 0.7 B
    // has begun and A has about 0.3 left to play.
    Run(0.4f);
    EXPECT_EQ(sequence->EffectiveSectionIndex(), 0);
    EXPECT_GT(sectionA->TimeRemaining(), 0.5f);
    Run(0.3f);
    EXPECT_EQ(sequence->EffectiveSectionIndex(), 1) << "B starts half a second before A ends";
    EXPECT_TRUE(sectionB->HasStartedPlaying());
    EXPECT_TRUE(sectionA->audioSource()->isPlaying()) << "A plays out, overlapping B";
}

TEST_F(SoundSequences, PausedSoundsResumeInTheNextStep) {
    auto sound = EffectSoundBankExtenstions::Play(soundtest::EffectBank("Hum", {soundtest::Clip("hum", 5.0f)}));
    host.Step();
    ASSERT_TRUE(sound->audioSource()->isPlaying());
    sound->Pause();
    EXPECT_TRUE(sound->IsPaused());
    const float at = sound->Time();
    Run(0.5f);
    EXPECT_FLOAT_EQ(sound->Time(), at) << "a paused source stands still";
    sound->Pause();  // not playing: nothing changes
    EXPECT_TRUE(sound->IsPaused());
    // Resume changes the state at once, but the source plays again in the next step. That is why
    // the source is checked after host.Step and IsPlaying before it.
    sound->Resume();
    EXPECT_TRUE(sound->IsPlaying());
    host.Step();
    EXPECT_TRUE(sound->audioSource()->isPlaying()) << "played again in the first step after Resume";
    sound->Resume();  // not paused: nothing changes
    EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(SoundSequences, DefaultValuesComeFromTheSettings) {
    auto* impact = ScriptableObject::CreateInstance<ImpactSoundBank>();
    // Sets values first, so that ApplyDefaultValues has something to overwrite.
    impact->SetVolumeRange({0.9f, 0.9f});
    impact->SetPitchMode(ImpactPitchMode::HigherPitchWithBiggerImpact);
    impact->ApplyDefaultValues();
    // The expected values are read from the current settings, so the test holds whatever defaults
    // are configured there.
    const auto& defaults = SoundManagerSettings::Current()->ImpactBank();
    EXPECT_EQ(impact->VolumeRange().Min(), defaults.VolumeRange.Min());
    EXPECT_EQ(impact->VelocityRange().Max(), defaults.VelocityRange.Max());
    EXPECT_EQ(impact->PitchMode(), defaults.PitchMode);
    EXPECT_EQ(impact->OutputMixer(), defaults.OutputMixer.Get());
}

}  // namespace
}  // namespace qm
