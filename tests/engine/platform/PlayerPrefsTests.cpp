/*
 * Runs the settings store against real files: a test sets values, saves, reloads and compares what
 * comes back, or reads the file itself. The store is static and shared by the whole process, so
 * the fixture points QM_DATA_DIR at a folder for the running test and reloads before and after it.
 * Reload is the step that makes a check meaningful, since it replaces the values in memory with
 * those on disk. Further tests break the path from memory to disk: a child process killed in
 * mid-save, unusable file contents, a folder that cannot be created, and several threads calling
 * at once.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/platform/PlayerPrefs.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

// Binary mode keeps the bytes as they are, so two reads can be compared exactly. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The stream closes on return, so the text is in the file before the
// caller's next step.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Gives every test an empty settings folder of its own.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("QM_DATA_DIR");
        // An empty _saved stands for "was not set", and TearDown then removes the variable.
        _saved = base ? base : "";
        fs::path root = base ? fs::path(base) : fs::temp_directory_path() / "qm-prefs-tests";
        _dir = root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an aborted earlier run may have left under the same test name.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        setenv("QM_DATA_DIR", _dir.c_str(), 1);
        // Must follow setenv: it drops the values a previous test left in memory and starts from
        // the empty folder.
        PlayerPrefs::Reload();
    }
    void TearDown() override {
        // An empty function takes the hook out, so it cannot fire in a later test's Save.
        PlayerPrefs::SetBeforeRenameHookForTesting({});
        if (_saved.empty()) unsetenv("QM_DATA_DIR");
        else setenv("QM_DATA_DIR", _saved.c_str(), 1);
        PlayerPrefs::Reload();
    }
    fs::path File() const { return _dir / PlayerPrefs::FILE_NAME; }

    fs::path _dir;
    std::string _saved;
};

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndReload) {
    const float inf = std::numeric_limits<float>::infinity();
    struct FloatCase { const char* key; float value; };
    // The edges of the float range: 1e-45f rounds to the smallest denormal and 3.4028235e38f is
    // the largest finite value, so a text form with too few digits would change them. JSON has no
    // number for the infinities.
    const FloatCase floats[] = {{"MasterVolume", 0.35f}, {"Tiny", 1e-45f}, {"Max", 3.4028235e38f},
                                {"NegZero", -0.0f}, {"Inf", inf}, {"NegInf", -inf}};
    struct IntCase { const char* key; int32_t value; };
    const IntCase ints[] = {{"CameraShake", 0}, {"MobileCheckpoint", -1},
                            {"Min", std::numeric_limits<int32_t>::min()}, {"Max32", std::numeric_limits<int32_t>::max()}};
    struct TextCase { const char* key; std::string value; };
    // The value with a NUL is built with an explicit length of 3, because a plain literal would
    // end at the NUL and store just "a".
    const TextCase texts[] = {{"MobileLastIP", "192.168.1.20"}, {"MobileLanguage", "zh-CN"},
                              {"Empty", ""}, {"Quotes", "a \"b\" \\ c\n"}, {"Chinese", "本机双人"},
                              // Not UTF-8: stray bytes, an overlong form, a surrogate, a NUL, a bad key.
                              {"NotUtf8", "\xFF\xFE\xC3"}, {"Overlong", "\xC0\xAF"}, {"Surrogate", "\xED\xA0\x80"},
                              {"Nul", std::string("a\0b", 3)}, {"Key\xFF", "v"}};

    for (const auto& c : floats) PlayerPrefs::SetFloat(c.key, c.value);
    for (const auto& c : ints) PlayerPrefs::SetInt(c.key, c.value);
    for (const auto& c : texts) PlayerPrefs::SetString(c.key, c.value);
    // Kept out of the table because NaN never equals itself and would fail the comparison below.
    PlayerPrefs::SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::Save();
    PlayerPrefs::Reload();

    for (const auto& c : floats) {
        // The default 99 is not among the stored values, so a lost key cannot pass for a kept one.
        float got = PlayerPrefs::GetFloat(c.key, 99.0f);
        EXPECT_EQ(got, c.value) << c.key;
        // -0.0f == 0.0f holds, so only the sign bit shows whether the minus survived.
        EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << c.key;
    }
    for (const auto& c : ints) EXPECT_EQ(PlayerPrefs::GetInt(c.key, 7), c.value) << c.key;
    for (const auto& c : texts) EXPECT_EQ(PlayerPrefs::GetString(c.key, "x"), c.value) << c.key;
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("NaN")));

    // Absent keys and keys of another kind give the default.
    EXPECT_EQ(PlayerPrefs::GetInt("Absent", 42), 42);
    // CameraShake holds the integer 0. The result is the default 2.5, not 0 converted to float.
    EXPECT_EQ(PlayerPrefs::GetFloat("CameraShake", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("MasterVolume", -3), -3);
    EXPECT_EQ(PlayerPrefs::GetString("CameraShake", "d"), "d");
    // An empty string is a stored value, distinct from an absent key.
    EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Absent"));
}

TEST_F(PlayerPrefsTest, DeletesAndUnsavedChanges) {
    PlayerPrefs::SetInt("Keep", 1);
    PlayerPrefs::SetInt("Drop", 2);
    PlayerPrefs::Save();

    PlayerPrefs::DeleteKey("Drop");
    PlayerPrefs::SetString("Keep", "now text");  // a key changes kind
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("Unsaved", 3);
    // Throws away the change made since the last save, so "Unsaved" is gone while "Keep" has its
    // saved text.
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("Drop"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Unsaved"));
    EXPECT_EQ(PlayerPrefs::GetString("Keep"), "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("Keep", -1), -1);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("Keep"));
    // Saving with no settings left still leaves a file behind.
    EXPECT_TRUE(fs::exists(File()));
}

TEST_F(PlayerPrefsTest, CrashBeforeRenameKeepsOldFile) {
    PlayerPrefs::SetFloat("MasterVolume", 0.25f);
    PlayerPrefs::Save();
    const std::string before = ReadFile(File());

    PlayerPrefs::SetFloat("MasterVolume", 0.75f);
    PlayerPrefs::SetInt("CameraShake", 0);
    // The child gets its own copy of the store, so its hook and its death leave the parent's
    // memory untouched.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGKILL cannot be caught, so no cleanup code runs and the files stay just as they were
        // before the rename.
        PlayerPrefs::SetBeforeRenameHookForTesting([] { raise(SIGKILL); });
        PlayerPrefs::Save();
        // Leaves without running the parent's exit handlers or the rest of the test a second time.
        _exit(3);  // the hook was never reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    EXPECT_EQ(ReadFile(File()), before);
    const fs::path temp = File().string() + ".tmp";
    ASSERT_TRUE(fs::exists(temp));
    // The new settings had already been written to the temporary file when the hook ran.
    EXPECT_NE(ReadFile(temp).find("CameraShake"), std::string::npos);

    // The parent still holds 0.75 in memory. Only after reloading do the checks see the file's
    // 0.25.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetFloat("MasterVolume"), 0.25f);
    EXPECT_FALSE(PlayerPrefs::HasKey("CameraShake"));

    // The next save goes through despite the stale temporary file.
    PlayerPrefs::SetFloat("MasterVolume", 0.5f);
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetFloat("MasterVolume"), 0.5f);
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(PlayerPrefsTest, CorruptFileIsMovedAsideAndDefaultsUsed) {
    // Broken syntax, a wrong overall shape and unusable entries. 4294967296 is 2^32 and does not
    // fit int32_t, 1e300 is far above the largest float, and one entry names two kinds.
    const char* cases[] = {
        "not json at all",
        "{\"format\":1,\"settings\":{\"a\":{\"int\":",
        "[1,2,3]",
        "{\"format\":1}",
        "{\"settings\":{\"a\":{\"int\":1.5}}}",
        "{\"settings\":{\"a\":{\"int\":4294967296}}}",
        "{\"settings\":{\"a\":{\"float\":1e300}}}",
        "{\"settings\":{\"a\":{\"string\":3}}}",
        "{\"settings\":{\"a\":{\"int\":1,\"float\":2}}}",
        "{\"settings\":{\"a\":{\"bool\":true}}}",
        "{\"settings\":{\"a\":5}}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const fs::path aside = File().string() + ".corrupt";
        // Each round must produce its own copy; one left from the previous round would hide a
        // missing move.
        fs::remove(aside);
        WriteFile(File(), text);
        // Has to exist before Reload, which is the call that logs the error.
        LogCapture log;
        PlayerPrefs::Reload();
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
        EXPECT_EQ(log.Count(LogType::Error), 1u);
        EXPECT_TRUE(log.Contains(LogType::Error, "corrupt"));
        // The bad file is moved, not copied, so nothing remains under the normal name.
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(ReadFile(aside), text);

        // The store stays usable after a corrupt load, and the next save creates a fresh file.
        PlayerPrefs::SetInt("a", 4);
        PlayerPrefs::Save();
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 4);
    }
}

TEST_F(PlayerPrefsTest, SaveFailureIsLogged) {
    // A file where the folder should be makes every save fail.
    const fs::path blocker = _dir / "blocked";
    WriteFile(blocker, "x");
    setenv("QM_DATA_DIR", (blocker / "inner").c_str(), 1);
    PlayerPrefs::Reload();
    PlayerPrefs::SetInt("a", 1);
    LogCapture log;
    PlayerPrefs::Save();
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot save stored settings"));

    setenv("QM_DATA_DIR", _dir.c_str(), 1);
}

TEST_F(PlayerPrefsTest, FailedSaveKeepsTheChangesForTheNextSave) {
    const fs::path blocker = _dir / "blocked";
    WriteFile(blocker, "x");
    setenv("QM_DATA_DIR", (blocker / "inner").c_str(), 1);
    PlayerPrefs::Reload();
    PlayerPrefs::SetInt("a", 1);
    {
        LogCapture log;
        PlayerPrefs::Save();
        ASSERT_TRUE(log.Contains(LogType::Error, "Cannot save stored settings"));
    }
    // With the blocker gone, the same path can be created as folders. No value is set again, so
    // this Save must still know about the earlier change.
    fs::remove(blocker);
    PlayerPrefs::Save();
    // Looks at the file before Reload, so the value is shown to have reached the disk.
    EXPECT_NE(ReadFile(blocker / "inner" / PlayerPrefs::FILE_NAME).find("\"a\""), std::string::npos);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    setenv("QM_DATA_DIR", _dir.c_str(), 1);
}

// Workers set, read and delete keys of their own while one of them saves: a
// missing lock loses values or corrupts the map (the sanitizer run shows it).
TEST_F(PlayerPrefsTest, SeveralThreadsAtOnce) {
    constexpr int THREADS = 6;
    constexpr int ROUNDS = 1000;
    std::atomic<int> mismatches{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t) {
        workers.emplace_back([t, &mismatches, &ready] {
            // Start together so the calls overlap.
            ready.fetch_add(1);
            while (ready.load() < THREADS) std::this_thread::yield();
            for (int n = 0; n < ROUNDS; ++n) {
                const std::string key = "T" + std::to_string(t) + "." + std::to_string(n);
                // The value is unique to the key: worker 2 in round 5 stores 2005, so a value that
                // ended up under another key is noticed.
                PlayerPrefs::SetInt(key, t * ROUNDS + n);
                PlayerPrefs::SetString(key + ".text", key);
                PlayerPrefs::DeleteKey(key + ".text");
                // Written by all workers. The last writer is not predictable, so the end of the
                // test checks only that the key exists.
                PlayerPrefs::SetFloat("Shared", static_cast<float>(n));
                // No other worker touches these keys, so the worker must read back exactly what it
                // just did.
                if (PlayerPrefs::GetInt(key, -1) != t * ROUNDS + n || PlayerPrefs::HasKey(key + ".text")) ++mismatches;
                // Worker 0 saves in rounds 0, 250, 500 and 750 while the others may still be
                // changing the map.
                if (t == 0 && n % 250 == 0) PlayerPrefs::Save();
            }
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(mismatches.load(), 0);
    // The saves made during the run may have caught only part of the keys; this one, after the
    // joins, covers all 6000.
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    for (int t = 0; t < THREADS; ++t)
        for (int n = 0; n < ROUNDS; ++n)
            ASSERT_EQ(PlayerPrefs::GetInt("T" + std::to_string(t) + "." + std::to_string(n), -1), t * ROUNDS + n);
    EXPECT_TRUE(PlayerPrefs::HasKey("Shared"));
}

}  // namespace
