/*
 * Checks how asset text becomes data and how asset paths become files. Parsing is tested from both
 * sides: well-formed scenes and data assets are read field by field, and broken ones must give an
 * exact message that says where the fault is. The flat JSON document is compared with
 * nlohmann::json, which serves as the reference for values and errors alike. The folder tests
 * write real files below a temporary asset root. That root and the build list are global state, so
 * a test that changes the root or the list file reloads the list before reading it, and the root
 * is reset at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetFile.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/BuildList.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

// Arrays nested n deep: "[[...]]".
std::string Nested(size_t n) { return std::string(n, '[') + std::string(n, ']'); }

TEST(AssetFile, ParsesObjectsInstancesAndData) {
    AssetFile scene = ParseAssetFile(R"({"objects": [
        {"id": 1, "name": "Level", "tag": "Respawn", "layer": 8, "active": false,
         "components": [{"type": "Rigidbody", "id": 2, "fields": {"mass": 2}}],
         "children": [{"name": "Child"}, {"id": 3, "template": "Templates/Crate", "name": "Crate A",
                       "overrides": [{"path": "Lid", "component": "Transform", "fields": {"localScale": [1, 2, 1]}}]}]},
        {}
    ]})", AssetKind::Scene, "Scenes/A.scene.json");
    // ASSERT rather than EXPECT, because the lines below index into the vector.
    ASSERT_EQ(scene.objects.size(), 2u);
    const ObjectEntry& level = scene.objects[0];
    EXPECT_EQ(level.id, 1);
    EXPECT_EQ(level.name, "Level");
    EXPECT_EQ(level.tag, "Respawn");
    EXPECT_EQ(level.layer, 8);
    EXPECT_EQ(level.active, false);
    ASSERT_EQ(level.components.size(), 1u);
    EXPECT_EQ(level.components[0].type, "Rigidbody");
    EXPECT_EQ(level.components[0].fields["mass"], 2);
    ASSERT_EQ(level.children.size(), 2u);
    // An entry with a "template" is an instance: it carries overrides in place of its own
    // components.
    EXPECT_EQ(level.children[1].templatePath, "Templates/Crate");
    ASSERT_EQ(level.children[1].overrides.size(), 1u);
    EXPECT_EQ(level.children[1].overrides[0].path, "Lid");
    // A key that is absent stays an empty optional, which keeps "not given" apart from a given
    // default such as active being false above.
    EXPECT_FALSE(scene.objects[1].name.has_value());
    EXPECT_FALSE(scene.objects[1].active.has_value());

    AssetFile data = ParseAssetFile(R"({"type": "MovementState", "fields": {"speed": 3}})", AssetKind::Data, "d.asset.json");
    EXPECT_EQ(data.dataType, "MovementState");
    EXPECT_EQ(data.dataFields["speed"], 3);

    // The deepest nesting allowed; brackets inside strings do not count.
    AssetFile deep = ParseAssetFile(R"({"type": "\")" + std::string(300, '[') + R"(", "fields": {"x": )" + Nested(254) + "}}",
                                    AssetKind::Data, "d.asset.json");
    // The two enclosing objects and 254 arrays come to 256 levels, just at the limit. The 300
    // brackets sit in a string that starts with an escaped quote, so a depth count that took that
    // quote for the string's end would refuse the text.
    EXPECT_EQ(deep.dataType, "\"" + std::string(300, '['));
    EXPECT_TRUE(deep.dataFields["x"].is_array());
}

// Messages give the file, then the object's path, then the component or field. Names are joined
// with slashes, as in "A/B", and an object without a name appears as "#" and its index among its
// siblings, as in "A/#0".
TEST(AssetFile, StructureErrorsNameFileObjectAndField) {
    struct Case {
        AssetKind kind;
        std::string text;
        const char* message;
    };
    // Limits are tested one step beyond: 255 arrays in two objects make 257 levels, and layer 32
    // follows the last valid 31. The run of 100000 braces is also invalid JSON, yet the depth
    // error must win. Objects and components share one set of ids, which is why component T
    // clashes with object A.
    const Case cases[] = {
        {AssetKind::Scene, "{\"objects\": [", "S.json: not valid JSON"},
        {AssetKind::Scene, R"({"objects": [{"components": [{"type": "T", "fields": {"mass": 1e400}}]}]})",
         "S.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {AssetKind::Data, R"({"type": "M", "fields": {"x": )" + Nested(255) + "}}", "S.json: nested deeper than 256 levels"},
        {AssetKind::Scene, "{\"objects\": [" + std::string(100000, '{'), "S.json: nested deeper than 256 levels"},
        {AssetKind::Scene, "[]", "S.json: the file must hold a JSON object"},
        {AssetKind::Scene, "{}", "S.json: a scene needs an \"objects\" array"},
        {AssetKind::Scene, R"({"objects": [], "extra": 1})", "S.json: unknown key \"extra\""},
        {AssetKind::Scene, R"({"objects": [{"name": "A", "colour": 1}]})", "S.json: A: unknown key \"colour\""},
        {AssetKind::Scene, R"({"objects": [{"name": "A", "children": [{"name": "B", "layer": 32}]}]})",
         "S.json: A/B: \"layer\" must be an integer from 0 to 31"},
        {AssetKind::Scene, R"({"objects": [{"name": "A", "children": [{"active": 1}]}]})",
         "S.json: A/#0: \"active\" must be true or false"},
        {AssetKind::Scene, R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})",
         "S.json: A: a component needs a \"type\""},
        {AssetKind::Scene, R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "mass": 1}]}]})",
         "S.json: A: Rigidbody: unknown key \"mass\""},
        {AssetKind::Scene, R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "fields": []}]}]})",
         "S.json: A: Rigidbody: \"fields\" must be an object"},
        {AssetKind::Scene, R"({"objects": [{"id": 4, "name": "A"}, {"name": "B", "components": [{"type": "T", "id": 4}]}]})",
         "S.json: B: T: duplicate id 4"},
        {AssetKind::Scene, R"({"objects": [{"id": -1}]})", "S.json: #0: \"id\" must not be negative"},
        {AssetKind::Scene, R"({"objects": [{"id": "x"}]})", "S.json: #0: \"id\" must be an integer"},
        {AssetKind::Scene, R"({"objects": [{"template": "T", "components": []}]})", "S.json: #0: unknown key \"components\""},
        {AssetKind::Scene, R"({"objects": [{"template": ""}]})", "S.json: #0: \"template\" must not be empty"},
        {AssetKind::Scene, R"({"objects": [{"template": "T", "name": "I", "overrides": [{"fields": {}}]}]})",
         "S.json: I: override: an override needs a \"component\""},
        {AssetKind::Scene, R"({"objects": [{"name": 5}]})", "S.json: #0: \"name\" must be a string"},
        {AssetKind::Template, R"({"objects": []})", "S.json: unknown key \"objects\""},
        {AssetKind::Template, "{}", "S.json: a template needs a \"root\" object"},
        {AssetKind::Data, R"({"fields": {}})", "S.json: a data asset needs a \"type\""},
        {AssetKind::Data, R"({"type": "M", "fields": 3})", "S.json: M: \"fields\" must be an object"},
    };
    for (const auto& c : cases) {
        try {
            ParseAssetFile(c.text, c.kind, "S.json");
            // Reached when nothing was thrown. It records the failure without leaving the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const AssetFileException& e) {
            // rfind with position 0 tests for a prefix. The parser's own detail may follow the
            // wanted text, so "S.json: not valid JSON" matches whatever reason comes after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what() << "\n  wanted: " << c.message;
        }
    }
}

// The flat form holds what nlohmann::json holds for the same text: the same
// values and kinds of number, members in key order with the last of equal
// keys kept (also past the short-object sort), and the same faults.
TEST(AssetValue, HoldsWhatNlohmannHolds) {
    std::string wide = "{";
    // Writes 40 members under 25 different keys, in falling order. Keys k1 to k15 come twice and
    // the later value must win: k15 is first 40, then 15. The last round closes the object instead
    // of adding a comma.
    for (int i = 40; i > 0; --i) wide += "\"k" + std::to_string(i % 25) + "\": " + std::to_string(i) + (i > 1 ? ", " : "}");
    // Good and faulty texts are mixed without marks, since the reference parser decides which is
    // which. The long integers lie on and just past the ends of the unsigned and signed 64-bit
    // ranges, where a number stops being an integer and becomes floating point.
    const std::string texts[] = {
        R"({"b": 1, "a": [true, false, null], "c": {"z": "\u00e9\n", "y": -0, "x": 1.5e-3}})",
        R"({"k": 1, "k": [2], "j": {"k": 3, "k": {"x": 4}}, "": 5})",
        R"([18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809, 0.1, 1E+2, 0e0, 1e-400])",
        "\xEF\xBB\xBF [\"\xf0\x9f\x98\x80\", \"\\ud83d\\ude00\"] ",
        wide,
        "[" + wide + ", " + wide + "]",
        "{\"a\": 1, \"a\": 2",
        "[1, 2,]",
        "[1e999]",
        "{\"\xff\": 1}",
        "",
        // Plain text (no escapes, ASCII) in every form, and faults of it.
        " \t\r\n[[], {}, [{}], {\"a b,:]}\": [\"x y\", -0, 0.0, -1.5e-7, 1E+2, 2e-0, 123456789012345678901234567890, true, false, null]}]\n",
        "[1]x", "[01]", "[1.]", "[-]", "[1e+]", "[tru]", "[nul]", "[\"a]", "{\"a\" 1}", "{\"a\":}", "{,}", "{\"a\":1,}", "[1 2]",
        "{\"a\": 1}}", "[\"a\tb\"]", "[\"a\\\"b\"]", "[\"\xc3\xa9\"]", "  ", "[1, -]", "{\"a\": [1, 2], \"b\": {\"c\": [true, {}]}}",
    };
    for (const std::string& text : texts) {
        AssetDocument::Result flat = AssetDocument::Parse(text, ASSET_MAX_NESTING);
        std::string error;
        nlohmann::json tree;
        try {
            tree = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            // The reference parser's message is itself the expected result, so a library update
            // that rewords it changes what the flat parser must say.
            error = e.what();
        }
        // A faulty text must yield no document and the same message to the letter. There is no
        // tree to compare after that, hence the continue.
        if (!error.empty()) {
            EXPECT_EQ(flat.document, nullptr) << text;
            EXPECT_EQ(flat.error, error) << text;
            continue;
        }
        // Stops the whole test, as the lines below go through this pointer.
        ASSERT_NE(flat.document, nullptr) << text;
        EXPECT_EQ(flat.document->Root().Dump(), tree.dump()) << text;
        EXPECT_EQ(flat.document->Root().ToJson(), tree) << text;
        // Kinds of number survive (they print alike).
        auto same = [](auto&& self, const AssetValue& v, const nlohmann::json& j) -> void {
            // In nlohmann::json an unsigned number also counts as an integer, so a plain 5 must
            // answer true to both this and the next check.
            EXPECT_EQ(v.IsInteger(), j.is_number_integer());
            EXPECT_EQ(v.IsUnsigned(), j.is_number_unsigned());
            EXPECT_EQ(v.IsNumber(), j.is_number());
            // Scalars have size 0 in the flat form, while nlohmann::json gives 1 for a number or a
            // string, so its size is asked for arrays and objects only. A mismatch leaves this
            // call before At could be given an index out of range.
            ASSERT_EQ(v.Size(), j.is_structured() ? j.size() : 0u);
            size_t i = 0;
            if (j.is_object())
                for (const auto& [k, m] : j.items()) {
                    // nlohmann::json walks its members in key order, so matching by position also
                    // proves that the flat form is sorted the same way.
                    EXPECT_EQ(v.At(i).Key(), k);
                    self(self, v.At(i++), m);
                }
            else if (j.is_array())
                for (const auto& m : j) self(self, v.At(i++), m);
        };
        // The lambda gets itself as an argument because it has no name to call itself by.
        same(same, flat.document->Root(), tree);
        // The other way in, from a finished tree instead of text, must give the same document.
        EXPECT_EQ(AssetDocument::FromJson(tree)->Root().Dump(), tree.dump());
    }
    // One level over the limit is refused and flagged as too deep, which tells it from a syntax
    // error; exactly the limit still parses.
    AssetDocument::Result deep = AssetDocument::Parse(Nested(ASSET_MAX_NESTING + 1), ASSET_MAX_NESTING);
    EXPECT_TRUE(deep.tooDeep);
    EXPECT_EQ(deep.document, nullptr);
    EXPECT_NE(AssetDocument::Parse(Nested(ASSET_MAX_NESTING), ASSET_MAX_NESTING).document, nullptr);
}

TEST(AssetPaths, NormalisesAndRefusesEscapes) {
    struct Case {
        const char* in;
        // Empty optional means the path is refused. An empty string is a valid result: it is what
        // both "" and "/" come to.
        std::optional<std::string> out;
    };
    const Case cases[] = {
        {"Mobile/LanAssets", "Mobile/LanAssets"}, {"/Mobile/LanAssets/", "Mobile/LanAssets"},
        {"", ""}, {"/", ""}, {"Sound Manager Project Settings", "Sound Manager Project Settings"},
        {"../secret", std::nullopt}, {"a/../../b", std::nullopt}, {"a/./b", std::nullopt},
        {"a//b", std::nullopt}, {"a\\b", std::nullopt}, {"a\nb", std::nullopt}, {"..", std::nullopt},
    };
    // One slash at either end is dropped, but an empty part in the middle is refused, and so is
    // any "." or ".." part, even where the path would stay below the root.
    for (const auto& c : cases) EXPECT_EQ(NormalizeAssetPath(c.in), c.out) << c.in;
}

// Gives each test an empty asset root of its own on disk and points the global asset root at it
// for as long as the test runs.
class AssetFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so tests of this fixture do not share a folder.
        _root = fs::temp_directory_path() / ("qm-assets-" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that never got to TearDown may have left, which would otherwise turn
        // up in the listings.
        fs::remove_all(_root);
        fs::create_directories(_root);
        SetAssetRoot(_root.string());
        // Has to follow the change of root, so that no list read from the earlier root stays in
        // use.
        BuildList::Reload();
    }
    void TearDown() override {
        // The root is reset and the list reloaded before the folder goes, so neither still points
        // at deleted files.
        SetAssetRoot("");
        BuildList::Reload();
        fs::remove_all(_root);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((_root / rel).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk when Write returns.
        std::ofstream(_root / rel) << text;
    }
    fs::path _root;
};

TEST_F(AssetFolderTest, ListsAssetsSortedBelowAFolder) {
    for (const char* f : {"Resources/b.asset.json", "Resources/A/z.prefab.json", "Resources/a.prefab.json",
                          "Resources/a.asset.json", "Resources/A.asset.json", "Resources/notes.txt",
                          "Resources/Level.scene.json", "Other/x.asset.json"})
        Write(f, "{}");
    // The order counts. "a.prefab.json" also ends in ".json" but is matched by the earlier, longer
    // suffix, while "Level.scene.json" is left to ".json". It also settles ties: for the same
    // path, "a.prefab.json" comes before "a.asset.json".
    const std::vector<std::string> suffixes = {".prefab.json", ".asset.json", ".txt", ".json"};
    std::vector<std::string> got;
    // Path and suffix are reported apart, so they are joined again here to compare whole file
    // names.
    for (const auto& l : ListAssets(_root.string(), "Resources", suffixes)) got.push_back(l.assetPath + suffixes[l.suffixIndex]);
    // Capitals sort before small letters, as in a plain comparison of characters, and files in
    // subfolders are placed by their full path.
    const std::vector<std::string> want = {"Resources/A.asset.json", "Resources/A/z.prefab.json", "Resources/Level.scene.json",
                                           "Resources/a.prefab.json", "Resources/a.asset.json", "Resources/b.asset.json",
                                           "Resources/notes.txt"};
    EXPECT_EQ(got, want);
    // An empty folder means the root itself, so the file under Other is counted as well.
    EXPECT_EQ(ListAssets(_root.string(), "", suffixes).size(), 8u);
    EXPECT_TRUE(ListAssets(_root.string(), "Missing", suffixes).empty());
    // A path that leaves the root gives an empty list, just like a missing folder, and not an
    // exception.
    EXPECT_TRUE(ListAssets(_root.string(), "../x", suffixes).empty());
    EXPECT_TRUE(FindAssetFile("Resources/a", AssetKind::Template));
    // The kind selects the suffix: b exists as a data asset, but not as a template. The folder
    // name below is no asset either.
    EXPECT_FALSE(FindAssetFile("Resources/b", AssetKind::Template));
    EXPECT_FALSE(FindAssetFile("Resources", AssetKind::Data));
}

TEST_F(AssetFolderTest, BuildListNamesAndIndices) {
    // No build-list.json has been written yet, and a missing file counts as an empty list, not as
    // an error.
    EXPECT_TRUE(BuildList::Scenes().empty());
    Write("build-list.json", R"({"scenes": ["Scenes/Splash Screen", "/Scenes/Demo Level", "Other/Demo Level"]})");
    BuildList::Reload();
    auto scenes = BuildList::Scenes();
    ASSERT_EQ(scenes.size(), 3u);
    // The scene's name is the last part of its path, and the leading slash in the file is gone
    // from the path.
    EXPECT_EQ(scenes[1].name, "Demo Level");
    EXPECT_EQ(scenes[1].assetPath, "Scenes/Demo Level");
    // Two scenes are called "Demo Level". The bare name finds the first, at 1, and the full path
    // is needed to reach the one at 2.
    EXPECT_EQ(BuildList::IndexOf("Demo Level"), 1);
    EXPECT_EQ(BuildList::IndexOf("Other/Demo Level"), 2);
    EXPECT_EQ(BuildList::IndexOf("Credits Scene"), std::nullopt);

    // In order: no object at the top, scenes not an array, a path out of the root, an entry that
    // is no string, an unknown key, and cut-off JSON.
    const char* bad[] = {"[]", R"({"scenes": "x"})", R"({"scenes": ["../x"]})", R"({"scenes": [3]})",
                         R"({"scenes": [], "x": 1})", "{"};
    for (const char* text : bad) {
        Write("build-list.json", text);
        // Reload stands outside the expectation: a bad file must show itself when the scenes are
        // asked for, not here.
        BuildList::Reload();
        EXPECT_THROW(BuildList::Scenes(), AssetFileException) << text;
    }
}

// Reads the list in the source tree's own assets folder, so moving "Demo Level" from index 1 there
// fails this test. It does not use the fixture and therefore has to put the root and the list back
// itself.
TEST(BuildListFile, TheGameListIsReadable) {
    SetAssetRoot(std::string(QM_SOURCE_DIR) + "/assets");
    BuildList::Reload();
    EXPECT_EQ(BuildList::IndexOf("Demo Level"), 1);
    SetAssetRoot("");
    BuildList::Reload();
}

}  // namespace
