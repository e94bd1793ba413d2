/*
 * Starts the built game as a child process and judges it from outside, by exit code, printed text
 * and the screenshot it writes. RunGame does this for the GameExecutable tests; the last test
 * calls the command-line parser directly.
 */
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
    // Stays -1 when no ordinary exit code could be had.
    int exitCode;
    std::string output;
};

// The shell splits args at spaces, so "--frames zero" reaches the game as two arguments. Error
// output is merged into the normal output, which lets the tests search both in one string.
RunResult RunGame(const std::string& args) {
    // The GL driver keeps allocations until exit; leaks in it are not ours to find.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(QM_GAME_EXE) + " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    // Waits for the child to end. The loop above has read to the end of the output by then, so the
    // child cannot be stuck on a full pipe.
    int status = pclose(p);
    // pclose returns a wait status rather than the exit code: on Linux an exit with 2 arrives as
    // 512, which WEXITSTATUS turns back into 2.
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

// The screenshot is the last frame drawn, opaque: the level opens behind the fade,
// so an early frame is darker than one after the fade.
TEST(GameExecutable, HeadlessRunWritesTheLastFrame) {
    // Results leave through reference parameters because ASSERT macros need a function returning
    // void. A failed ASSERT ends only this lambda, and the test carries on with the zeros set
    // below.
    auto shoot = [](int frames, double& mean, std::array<int, 4>& corner) {
        std::filesystem::path png = std::filesystem::path(QM_BINARY_DIR) / ("smoke-" + std::to_string(frames) + ".png");
        // Removes the picture of an earlier run, so that finding the file afterwards proves this
        // run wrote it.
        std::filesystem::remove(png);
        RunResult r = RunGame("--headless --frames " + std::to_string(frames) + " --fixed-dt 0.02 --screenshot " +
                              png.string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(std::filesystem::exists(png));
        int w = 0, h = 0, n = 0;
        // The final 4 forces four bytes per pixel whatever the file holds, which the index
        // arithmetic below relies on.
        unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 4);
        ASSERT_NE(data, nullptr);
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        double sum = 0;
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) sum += data[i * 4] + data[i * 4 + 1] + data[i * 4 + 2];
        // Mean of red, green and blue without alpha, from 0 for black to 255 for white.
        mean = sum / (3.0 * w * h);
        corner = {data[0], data[1], data[2], data[3]};
        stbi_image_free(data);
    };
    double early = 0, late = 0;
    std::array<int, 4> earlyCorner{}, lateCorner{};
    // At 0.02 seconds a frame, 5 frames are 0.1 seconds of game time and 90 frames are 1.8.
    shoot(5, early, earlyCorner);
    shoot(90, late, lateCorner);
    // Asks for more than double the brightness: an early mean of 40 needs a late one above 80.
    EXPECT_LT(early * 2, late) << "the fade-in darkens the first frames";
    EXPECT_EQ(earlyCorner[3], 255);
    EXPECT_EQ(lateCorner[3], 255);
}

TEST(GameExecutable, BadArgumentsExitWithTwoAndAMessage) {
    // A missing value and an unusable one have different messages, while "zero" and 0 share
    // theirs.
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
    // An option that was not parsed becomes 0 and fails the comparison.
    EXPECT_EQ(r.options.frames.value_or(0), 7);
    EXPECT_DOUBLE_EQ(r.options.fixedDt.value_or(0), 0.5);
    EXPECT_EQ(r.options.screenshot, "a.png");
}

}  // namespace
