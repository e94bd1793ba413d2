#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CommandLine.h"

namespace {

struct RunResult {
    int exitCode;
    std::string output;
};

RunResult RunGame(const std::string& args) {
    // The GL driver keeps allocations until exit; leaks in it are not ours to find.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(QM_GAME_EXE) + " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The game starts in the level scene, whose managers apply the mode (none yet).
TEST(GameExecutable, StartsInTheDemoLevel) {
    RunResult r = RunGame("--headless --frames 3 --fixed-dt 0.02");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("PlayerManager: OnGameModeSelected: None"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Is demo build? True"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
}

TEST(GameExecutable, HeadlessRunWritesScreenshotOfClearColour) {
    std::filesystem::path png = std::filesystem::path(QM_BINARY_DIR) / "smoke-screenshot.png";
    std::filesystem::remove(png);
    // Long enough for the opening fade from black to end.
    RunResult r = RunGame("--headless --frames 60 --fixed-dt 0.02 --screenshot " + png.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(std::filesystem::exists(png));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    // The sky in the upper left, beside the main menu, is the clear colour (0.18, 0.20, 0.26).
    const unsigned char* px = data + (static_cast<size_t>(h / 20) * w + w / 20) * 4;
    EXPECT_NEAR(px[0], 46, 1);
    EXPECT_NEAR(px[1], 51, 1);
    EXPECT_NEAR(px[2], 66, 1);
    EXPECT_EQ(px[3], 255);
    stbi_image_free(data);
}

TEST(GameExecutable, BadArgumentsExitWithTwoAndAMessage) {
    const std::array<std::pair<const char*, const char*>, 5> cases{{
        {"--bogus", "unknown option '--bogus'"},
        {"--frames", "--frames needs a value"},
        {"--frames zero", "--frames needs a positive whole number"},
        {"--fixed-dt -1", "--fixed-dt needs seconds"},
        {"--frames 0", "--frames needs a positive whole number"},
    }};
    for (auto [args, message] : cases) {
        RunResult r = RunGame(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find(message), std::string::npos) << args << ": " << r.output;
    }
}

TEST(GameExecutable, HelpListsOptions) {
    RunResult r = RunGame("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* opt : {"--headless", "--frames", "--screenshot", "--fixed-dt"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, ParsesEveryOption) {
    auto r = qm::app::ParseCommandLine({"--headless", "--frames", "7", "--fixed-dt", "0.5", "--screenshot", "a.png"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames.value_or(0), 7);
    EXPECT_DOUBLE_EQ(r.options.fixedDt.value_or(0), 0.5);
    EXPECT_EQ(r.options.screenshot, "a.png");
}

}  // namespace
