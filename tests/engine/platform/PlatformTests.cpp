/*
 * Checks the platform layer: which folders it picks from the environment, where the log goes,
 * which addresses it opens, random bytes and a few flags. Most tests set variables through an
 * EnvScope, call a Platform function and compare the answer with a table or a build-time macro.
 * URL opening goes through a replacement opener that records calls, so nothing is launched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SecureRandom.h"
#include "support/EnvScope.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

using test::EnvScope;

// QM_DATA_DIR wins and is used as given, with no folder added. XDG_DATA_HOME comes next and HOME
// last, each with the game's folder appended. A relative XDG_DATA_HOME is passed over, and a
// trailing slash is dropped, so /home/v/ does not produce a double slash.
TEST(Platform, PersistentDataFolderChoice) {
    struct Case {
        std::optional<std::string> dataDir, xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/tmp/qm-a", "/xdg", "/home/u", "/tmp/qm-a"},
        {"/tmp/qm-b/", std::nullopt, "/home/u", "/tmp/qm-b"},
        {std::nullopt, "/xdg/data", "/home/u", "/xdg/data/quennemarch"},
        {"", "/xdg/data", "/home/u", "/xdg/data/quennemarch"},
        {std::nullopt, "relative/data", "/home/u", "/home/u/.local/share/quennemarch"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/quennemarch"},
        {std::nullopt, "", "/home/v/", "/home/v/.local/share/quennemarch"},
    };
    for (const auto& c : cases) {
        EnvScope env;
        env.Set("QM_DATA_DIR", c.dataDir);
        env.Set("XDG_DATA_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(Platform::PersistentDataPath(), c.expected) << c.expected;
    }
}

TEST(Platform, ContentFoldersFollowOverridesAndFindTheSourceAssets) {
    {
        // The inner block ends this scope before the one below is created, so the overrides and
        // the defaults are tested apart.
        EnvScope env;
        env.Set("QM_ASSETS_DIR", "/opt/qm/assets/");
        env.Set("QM_STREAMING_ASSETS_DIR", "/opt/qm/built");
        EXPECT_EQ(Platform::DataPath(), "/opt/qm/assets");
        EXPECT_EQ(Platform::StreamingAssetsPath(), "/opt/qm/built");
    }
    EnvScope env;
    env.Set("QM_ASSETS_DIR", std::nullopt);
    env.Set("QM_STREAMING_ASSETS_DIR", std::nullopt);
    // Found from a build tree below the source tree and from one elsewhere.
    EXPECT_EQ(fs::path(Platform::DataPath()), fs::path(QM_SOURCE_DIR) / "assets");
    // Source assets come from the source tree but streaming assets from the build tree.
    // weakly_canonical resolves links and dots in the build path without needing all of it to
    // exist.
    EXPECT_EQ(fs::path(Platform::StreamingAssetsPath()), fs::weakly_canonical(fs::path(QM_BINARY_DIR)) / "assets");
}

TEST(Platform, LogFileInPersistentFolder) {
    EnvScope env;
    const fs::path dir = fs::temp_directory_path() / "qm-platform-log-test";
    // Clears leftovers from an earlier run, whose log could otherwise satisfy the text search
    // below.
    fs::remove_all(dir);
    env.Set("QM_DATA_DIR", dir.string());
    const std::string path = Platform::OpenLogFile();
    // Asserted, not expected: with the wrong path, reading the file back would prove nothing.
    ASSERT_EQ(fs::path(path), dir / Platform::LOG_FILE_NAME);
    Debug::LogWarning("log file line 17");
    Debug::SetLogFile("");
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("log file line 17"), std::string::npos);
    fs::remove_all(dir);
}

TEST(Platform, OpenUrlPassesOnlyPlainWebAndMailAddresses) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The scheme is matched without regard to case. Other schemes are refused, as are an address
    // with no host and one with a space or line break anywhere, even in front.
    const Case cases[] = {
        {"https://example.com/store", true},
        {"HTTP://example.com", true},
        {"mailto:team@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"steam://run/1", false},
        {"https://", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {" https://example.com", false},
    };
    std::vector<std::string> seen;
    // The lambda holds seen by reference, so the opener has to be reset before this test returns.
    Platform::SetUrlOpenerForTesting([&](const std::string& u) {
        seen.push_back(u);
        return true;
    });
    for (const auto& c : cases) {
        seen.clear();
        // Created anew per case, so the count covers one call: a refused address logs exactly one
        // warning and never reaches the opener.
        LogCapture log;
        EXPECT_EQ(Platform::OpenURL(c.url), c.opened) << c.url;
        EXPECT_EQ(seen.size(), c.opened ? 1u : 0u) << c.url;
        EXPECT_EQ(log.Count(LogType::Warning), c.opened ? 0u : 1u) << c.url;
    }
    Platform::SetUrlOpenerForTesting({});
}

TEST(Platform, SecureRandomFillsEveryByte) {
    // Sizes around the kernel's single-call limits; each buffer starts zeroed,
    // and a fully random tail of 64 bytes is all zero with odds of 2^-512.
    for (size_t size : {size_t{64}, size_t{257}, size_t{4096}, (size_t{32} << 20) + 64}) {
        // Two buffers are filled so that their contents can be compared: equal ones would mean the
        // output repeats.
        std::vector<unsigned char> a(size), b(size);
        SecureRandom::Fill(a.data(), a.size());
        SecureRandom::Fill(b.data(), b.size());
        auto tailIsZero = [](const std::vector<unsigned char>& v) {
            // Looking at the end catches a fill that stops early. The subtraction needs at least
            // 64 bytes, which the smallest size just meets.
            for (size_t i = v.size() - 64; i < v.size(); ++i)
                if (v[i] != 0) return false;
            return true;
        };
        EXPECT_FALSE(tailIsZero(a)) << size;
        EXPECT_NE(a, b) << size;
    }
    // An empty request with a null pointer has to be accepted.
    SecureRandom::Fill(nullptr, 0);
}

TEST(Platform, FlagsAndNames) {
    struct Case {
        std::optional<std::string> mobile;
        bool isMobile;
    };
    // Of these values only 1 turns the flag on; yes does not count.
    const Case cases[] = {{std::nullopt, false}, {"0", false}, {"1", true}, {"yes", false}};
    for (const auto& c : cases) {
        EnvScope env;
        env.Set("QM_MOBILE_PLATFORM", c.mobile);
        EXPECT_EQ(Platform::IsMobilePlatform(), c.isMobile) << c.mobile.value_or("unset");
    }
    EXPECT_EQ(Platform::Version(), QM_VERSION);
    EXPECT_FALSE(Platform::IsEditor());
    EXPECT_FALSE(Platform::DeviceName().empty());
}

}  // namespace
