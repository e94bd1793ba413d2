/*
 * Checks path building, file access and name helpers against real files in a temporary tree. The
 * fixture points the asset, data and streaming directories into that tree through environment
 * variables, so a local path plus a root has a known absolute result. Tests of refused paths put a
 * file just outside the roots and check that it stays untouched. The name helpers need no disk and
 * run without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "framework/serialization/FileUtils.h"
#include "support/EnvScope.h"

namespace qm {

namespace fs = std::filesystem;
using Root = FileUtils::PathRoot;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run side by side in separate trees.
        base = fs::temp_directory_path() / ("qm-fileutils-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(base);
        fs::create_directories(base / "project" / "assets");
        // The project root is taken as the parent of this directory, which is why README.md is
        // expected under project. The data and built directories are not created here; building a
        // path does not need them.
        env.Set("QM_ASSETS_DIR", (base / "project" / "assets").string());
        env.Set("QM_DATA_DIR", (base / "data").string());
        env.Set("QM_STREAMING_ASSETS_DIR", (base / "built").string());
    }
    void TearDown() override { fs::remove_all(base); }
    std::string At(const fs::path& p) { return (base / p).string(); }

    fs::path base;
    test::EnvScope env;
};

}  // namespace

TEST_F(FileUtilsTest, AbsolutePathsByRoot) {
    // A local path may repeat its root's name: "Assets/Levels/a.json" and "Levels\a.json" reach
    // the same file under Assets. A leading slash does not make the path absolute, so
    // "/saves/slot1" stays below data.
    const std::tuple<const char*, Root, fs::path> cases[] = {
        {"Assets/Levels/a.json", Root::Assets, "project/assets/Levels/a.json"},
        {"Levels\\a.json", Root::Assets, "project/assets/Levels/a.json"},
        {"Resources/x.txt", Root::Resources, "project/assets/Resources/x.txt"},
        {"x.txt", Root::Resources, "project/assets/Resources/x.txt"},
        {"README.md", Root::Project, "project/README.md"},
        {"StreamingAssets/clip.ogg", Root::StreamingAssets, "built/clip.ogg"},
        {"/saves/slot1", Root::PersistantData, "data/saves/slot1"},
        {"Assets", Root::Assets, "project/assets"},
        {"", Root::PersistantData, "data"},
        {"a/./b", Root::PersistantData, "data/a/b"},
    };
    for (const auto& [local, root, expected] : cases)
        EXPECT_EQ(FileUtils::GetAbsolutePath(local, root), At(expected)) << local;
    // These roots have no directory to resolve against, and the exception must name the root
    // parameter, not the path.
    for (Root bad : {Root::Packages, Root::PlayerLog, Root::EditorLog}) {
        try {
            FileUtils::GetAbsolutePath("x", bad);
            FAIL();
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "relativeRoot");
        }
    }
}

TEST_F(FileUtilsTest, PathsLeavingTheirRootAreRefused) {
    fs::create_directories(base / "data");
    // The file really exists, so a read that got past the check would succeed and show up here.
    std::ofstream(base / "secret.txt") << "keep out";
    // In "a/../../secret.txt" the first ".." only cancels a, and the second one leaves the root.
    // Backslashes count as separators, so "..\secret.txt" is refused as well.
    for (const char* local : {"../secret.txt", "a/../../secret.txt", "..", "..\\secret.txt", "Assets/../../x"}) {
        for (Root root : {Root::PersistantData, Root::Assets, Root::Project}) {
            EXPECT_THROW(FileUtils::GetAbsolutePath(local, root), ArgumentException) << local;
            EXPECT_THROW(FileUtils::ReadTextFile(local, root), ArgumentException) << local;
            EXPECT_THROW(FileUtils::WriteTextFile(local, root, "x"), ArgumentException) << local;
            EXPECT_THROW(FileUtils::DeleteFile(local, root), ArgumentException) << local;
        }
    }
    // Unchanged content shows that no write or delete got through. An absolute path given without
    // a root is not bound to one.
    EXPECT_EQ(FileUtils::ReadTextFile(At("secret.txt")), "keep out");
}

TEST_F(FileUtilsTest, WriteReadDeleteAndList) {
    // With the last argument true, a lone LF and a lone CR each become CRLF, and an existing CRLF
    // is not doubled. The missing saves folder is created on the way.
    FileUtils::WriteTextFile("saves/one.txt", Root::PersistantData, "a\nb\r\nc\rd", true);
    EXPECT_EQ(FileUtils::ReadTextFile("saves/one.txt", Root::PersistantData), "a\r\nb\r\nc\r\nd");
    // With false the bytes are stored as given; the old, longer content must not show through at
    // the end.
    FileUtils::WriteTextFile("saves/one.txt", Root::PersistantData, "h\xC3\xA9", false);
    EXPECT_EQ(FileUtils::ReadTextFile(At("data/saves/one.txt")), "h\xC3\xA9");  // replaced, no byte-order mark
    // A file without an extension is a file, never a folder.
    FileUtils::WriteBinaryFile("saves/deep/blob", Root::PersistantData, {1, 2, 0, 3});
    EXPECT_TRUE(FileUtils::FileExists("saves/deep/blob", Root::PersistantData));
    EXPECT_FALSE(FileUtils::DirectoryExists("saves/deep/blob", Root::PersistantData));
    EXPECT_TRUE(FileUtils::DirectoryExists("saves/deep", Root::PersistantData));
    EXPECT_EQ(FileUtils::ReadBinaryFile("saves/deep/blob", Root::PersistantData), (std::vector<uint8_t>{1, 2, 0, 3}));
    FileUtils::WriteTextFile("saves/two.TXT", Root::PersistantData, "");

    // Results are absolute and sorted, and the folder deep is left out even though "*" matches its
    // name.
    EXPECT_EQ(FileUtils::GetFiles("saves", Root::PersistantData, "*", false),
              (std::vector<std::string>{At("data/saves/one.txt"), At("data/saves/two.TXT")}));
    EXPECT_EQ(FileUtils::GetFiles("saves", Root::PersistantData, "*", true),
              (std::vector<std::string>{At("data/saves/deep/blob"), At("data/saves/one.txt"), At("data/saves/two.TXT")}));
    // The question mark stands for one character, so one.txt matches and two.TXT does not.
    EXPECT_EQ(FileUtils::GetFiles("saves", Root::PersistantData, "o?e.*", false),
              (std::vector<std::string>{At("data/saves/one.txt")}));
    // The pattern is held against the file name alone; matched against the whole path, "b*b" would
    // not find saves/deep/blob.
    EXPECT_EQ(FileUtils::GetFiles("saves", Root::PersistantData, "b*b", true),
              (std::vector<std::string>{At("data/saves/deep/blob")}));
    EXPECT_THROW(FileUtils::GetFiles("missing", Root::PersistantData, "*", false), IOException);
    EXPECT_THROW(FileUtils::ReadTextFile("missing.txt", Root::PersistantData), IOException);

    FileUtils::DeleteFile("saves/one.txt", Root::PersistantData);
    EXPECT_FALSE(FileUtils::FileExists("saves/one.txt", Root::PersistantData));
    LogCapture log;
    FileUtils::DeleteFile("saves/never.txt", Root::PersistantData);  // nothing to delete: no failure
    EXPECT_EQ(log.Entries().size(), 0u);
    FileUtils::DeleteFile("saves/deep", Root::PersistantData);  // a folder: logged, not thrown
    ASSERT_EQ(log.Entries().size(), 1u);
    // rfind with position 0 is a starts-with test. Only the beginning and the final newline are
    // fixed, as the text between them may differ by system.
    EXPECT_EQ(log.Entries()[0].message.rfind("Error deleting file: " + At("data/saves/deep") + "\n\n", 0), 0u);
    EXPECT_EQ(log.Entries()[0].message.back(), '\n');
    EXPECT_TRUE(FileUtils::DirectoryExists("saves/deep", Root::PersistantData));
}

TEST(FilePathTest, NameHelpers) {
    EXPECT_EQ(FileUtils::SanitizeFilePath("\\Data\\Saves\\"), "Data/Saves");
    EXPECT_EQ(FileUtils::SanitizeFilePath("//"), "");
    // Only the last dot after the last separator starts an extension: c.tar.gz gives .gz, and
    // dir.d/file has none. Extensions come back in lower case, while names keep their case.
    const std::tuple<const char*, const char*, const char*, const char*, const char*> names[] = {
        // path, name, name without extension, extension with dot, without
        {"Image.PNG", "Image.PNG", "Image", ".png", "png"},
        {"a/b/c.tar.gz", "c.tar.gz", "c.tar", ".gz", "gz"},
        {"a\\b\\notes", "notes", "notes", "", ""},
        {"dir.d/file", "file", "file", "", ""},
    };
    for (const auto& [path, name, bare, dotted, plain] : names) {
        EXPECT_EQ(FileUtils::GetFileName(path, true), name);
        EXPECT_EQ(FileUtils::GetFileName(path, false), bare);
        EXPECT_EQ(FileUtils::GetFileExtension(path, true), dotted);
        EXPECT_EQ(FileUtils::GetFileExtension(path, false), plain);
    }
    EXPECT_EQ(FileUtils::GetDirectoryPath("a/b/c.txt"), "a/b");
    // A last part without a dot counts as a directory, so the whole path is returned.
    EXPECT_EQ(FileUtils::GetDirectoryPath("a/b"), "a/b");
    EXPECT_EQ(FileUtils::GetDirectoryPath("\\c.txt"), "c.txt");
    // Decided by the text alone, unlike DirectoryExists, which told the extensionless file blob
    // from a folder on disk.
    EXPECT_TRUE(FileUtils::IsDirectoryPath("a/b"));
    EXPECT_FALSE(FileUtils::IsDirectoryPath("a/b.c"));
}

}  // namespace qm
