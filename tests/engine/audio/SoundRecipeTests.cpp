// The synthesised game sounds: every recipe's clip is in the built content and loads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(SoundRecipes, EveryRecipeGivesAClipOfItsLength) {
    EngineTestHost host;
    AudioClip::RegisterLoaders();
    int recipes = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(QM_SOURCE_DIR) / "assets" / "sounds")) {
        if (entry.path().extension() != ".sound") continue;
        ++recipes;
        // The file's stem doubles as the clip's name: rain.sound is asked for below as
        // "Sounds/rain".
        const std::string name = entry.path().stem().string();
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch m;
        // The newline in the pattern ties the word to the start of a line, so a key such as
        // fadelength does not match, and neither does a length on the file's first line.
        ASSERT_TRUE(std::regex_search(text, m, std::regex("\\nlength ([0-9.]+)"))) << name;
        const float length = std::stof(m[1]);
        AudioClip* clip = AudioClip::Load("Sounds/" + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_NEAR(clip->length(), length, 0.01f) << name;
        // The buffer holds one float per sample and channel, so 100 samples in 2 channels need
        // 200.
        std::vector<float> s(static_cast<size_t>(clip->samples() * clip->channels()));
        ASSERT_TRUE(clip->GetData(s.data(), s.size(), 0));
        float peak = 0;
        for (float x : s) peak = std::max(peak, std::fabs(x));
        EXPECT_GT(peak, 0.05f) << name << " is silent";
        EXPECT_LE(peak, 1.0f) << name;
    }
    // A floor on the count, because an empty folder would run no checks and still pass.
    EXPECT_GE(recipes, 26);
    AssetLoader::UnloadAll();
}

}  // namespace
}  // namespace qm
