/*
 * Checks the registry behind ScriptableEnum: which values it lists for a type, how they are found
 * by name, index or GUID, and what happens on a miss. The fixture points the asset root at a test
 * folder, and the registry builds its lists from the assets there when it is next asked. Changing
 * the folder or the files therefore takes effect only after the registry has been marked stale.
 * Values made at run time join the lists but are gone after a rebuild. The final test leaves the
 * registry aside and reads the project's own asset files as JSON.
 */
#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "RuntimeTestSupport.h"
#include "engine/assets/AssetPaths.h"
#include "engine/base/Exceptions.h"
#include "engine/math/Random.h"
#include "framework/runtime/ScriptableEnum.h"

namespace qm::runtime_test {

class StateA : public ScriptableEnum {
    QM_OBJECT(StateA, ScriptableEnum)
};
class StateB : public ScriptableEnum {
    QM_OBJECT(StateB, ScriptableEnum)
};
// Abstract because of Weight, so it can have no values of its own; what it lists are the values of
// its subtypes.
class GroupBase : public ScriptableEnum {
    QM_OBJECT(GroupBase, ScriptableEnum)
public:
    virtual int Weight() const = 0;
};
class GroupC : public GroupBase {
    QM_OBJECT(GroupC, GroupBase)
public:
    int Weight() const override { return 1; }
};
// No asset in the test data has this type, which makes it the case of an empty type.
class Unused : public ScriptableEnum {
    QM_OBJECT(Unused, ScriptableEnum)
};

QM_REGISTER(StateA) { t.Name("StateA").Namespace("RuntimeTests"); }
QM_REGISTER(StateB) { t.Name("StateB").Namespace("RuntimeTests"); }
QM_REGISTER(GroupBase) { t.Name("GroupBase").Namespace("RuntimeTests"); }
QM_REGISTER(GroupC) { t.Name("GroupC").Namespace("RuntimeTests"); }
// Namespace and name together form "RuntimeTests.Unused", which the expected error texts quote.
QM_REGISTER(Unused) { t.Name("Unused").Namespace("RuntimeTests"); }

class ScriptableEnumTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The results are dropped; the calls are there to make the types known before the assets
        // are loaded.
        TypeOf<StateA>(), TypeOf<StateB>(), TypeOf<GroupC>(), TypeOf<Unused>();
        UseData("data");
        // Comes after UseData, so that the registry starts out with the test folder as its asset
        // root.
        ScriptableEnum::Init();
    }
    void TearDown() override {
        SetAssetRoot("");
        // Without this the lists built from the test folder would still be served to whichever
        // test asks next.
        ScriptableEnum::MarkAssetsForReload();
    }
    static void UseData(const std::string& folder) {
        SetAssetRoot(std::string(QM_SOURCE_DIR) + "/tests/framework/runtime/" + folder);
    }
    template <class T>
    static std::vector<std::string> Names() {
        // Keeps the order of GetValues, so comparing the names also checks the order of the
        // values.
        std::vector<std::string> out;
        for (T* v : ScriptableEnum::GetValues<T>()) out.push_back(v->name());
        return out;
    }
};

TEST_F(ScriptableEnumTest, ValuesAreListedPerTypeInLoadOrderWithBaseTypesLast) {
    // Loaded in path order: B1 (StateB), C1 (StateA), D2 (StateB), E1 and F2 (GroupC).
    const auto types = ScriptableEnum::GetAllTypes();
    // Three concrete types with values plus their one intermediate base. Unused is known but has
    // no values, so it is absent.
    ASSERT_EQ(types.size(), 4u);
    // Types follow their first loaded value: B1 puts StateB ahead of StateA. Comparing addresses
    // works because TypeOf refers to one descriptor per type.
    EXPECT_EQ(types[0], &TypeOf<StateB>());
    EXPECT_EQ(types[1], &TypeOf<StateA>());
    EXPECT_EQ(types[2], &TypeOf<GroupC>());
    EXPECT_EQ(types[3], &TypeOf<GroupBase>()) << "intermediate bases after every concrete type";
    EXPECT_EQ(Names<StateB>(), (std::vector<std::string>{"B1", "D2"}));
    EXPECT_EQ(Names<GroupBase>(), (std::vector<std::string>{"E1", "F2"}));
    // An index counts within the value's own type: D2 is the third asset loaded, but the second
    // StateB, hence 1.
    EXPECT_EQ(ScriptableEnum::GetValue<StateB>(1)->Index(), 1);
    EXPECT_EQ(ScriptableEnum::GetValue<GroupBase>("F2")->Weight(), 1) << "a base type finds its subtypes' values by name";
    EXPECT_EQ(ScriptableEnum::GetValue<StateB>("D2")->GUID(), "b2000000000000000000000000000002");
    EXPECT_EQ(ScriptableEnum::GetValueFromGUID("a1000000000000000000000000000001")->name(), "C1");
    EXPECT_EQ(ScriptableEnum::GetCount<GroupC>(), 2);

    ScopedRandomScript script;
    // Scripts the next integer draw as 1, which selects the second entry of {B1, D2}.
    script.Int(1);
    EXPECT_EQ(ScriptableEnum::GetRandomValue<StateB>()->name(), "D2");
}

TEST_F(ScriptableEnumTest, ErrorTexts) {
    EXPECT_EQ(ScriptableEnum::GetCount<Unused>(), 0);
    EXPECT_TRUE(ScriptableEnum::GetValues<Unused>().empty());
    // Turns the outcome of a call into text, so a call that fails to throw shows up as "no error"
    // in the comparison.
    const auto message = [](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // A type without values is reported as a bad type argument before the name matters. A missing
    // name in a type that has values is a missing key instead.
    EXPECT_THROW(ScriptableEnum::GetValue<Unused>("x"), ArgumentException);
    EXPECT_EQ(message([] { ScriptableEnum::GetValue<Unused>(0); }),
              "No ScriptableEnum values of type: RuntimeTests.Unused (Parameter 'type')");
    EXPECT_EQ(message([] { ScriptableEnum::GetRandomValue<Unused>(); }),
              "No ScriptableEnums of Type: RuntimeTests.Unused (Parameter 'type')");
    EXPECT_THROW(ScriptableEnum::GetValue<StateA>("Nope"), KeyNotFoundException);
    EXPECT_EQ(message([] { ScriptableEnum::GetValue<StateA>("Nope"); }), "No ScriptableEnum value with name: Nope");
    // StateA has the single value C1, so 0 is its only valid index.
    EXPECT_THROW(ScriptableEnum::GetValue<StateA>(5), ArgumentOutOfRangeException);
    EXPECT_THROW(ScriptableEnum::GetValueFromGUID("ffffffffffffffffffffffffffffffff"), KeyNotFoundException);
}

TEST_F(ScriptableEnumTest, RuntimeValuesLiveUntilTheNextRebuild) {
    StateA* extra = ScriptableEnum::CreateRuntimeValue<StateA>("Extra");
    EXPECT_EQ(ScriptableEnum::GetValue<StateA>("Extra"), extra);
    // C1 from the assets plus the new value, which is appended and so gets index 1.
    EXPECT_EQ(ScriptableEnum::GetCount<StateA>(), 2);
    EXPECT_EQ(extra->Index(), 1);
    EXPECT_THROW(ScriptableEnum::GetValueFromGUID(""), KeyNotFoundException) << "runtime values have no GUID entry";
    Unused* lone = ScriptableEnum::CreateRuntimeValue<Unused>("Lone");
    EXPECT_EQ(ScriptableEnum::GetValue<Unused>("Lone"), lone) << "a type without values gets its list";
    EXPECT_EQ(ScriptableEnum::GetAllTypes().size(), 4u) << "but is not listed among the types";

    // Only marks the lists as stale; the GetCount call that follows does the rebuild and finds C1
    // alone.
    ScriptableEnum::MarkAssetsForReload();
    EXPECT_EQ(ScriptableEnum::GetCount<StateA>(), 1);
    EXPECT_THROW(ScriptableEnum::GetValue<StateA>("Extra"), KeyNotFoundException);
    try {
        // The object outlives the rebuild, but its index is looked up in the lists, where it no
        // longer appears. The try block is used so that the message can be checked as well as the
        // type.
        lone->Index();
        ADD_FAILURE() << "a value outside the registry has no index";
    } catch (const KeyNotFoundException& e) {
        EXPECT_STREQ(e.what(), "No ScriptableEnum value in asset list for type: RuntimeTests.Unused, with value: Lone");
    }
}

TEST_F(ScriptableEnumTest, ARebuildComputesEachIndexAfresh) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(QM_TEST_DATA_DIR) / "enum-rebuild";
    // Clears what an interrupted earlier run may have left, since copy_file fails on a file that
    // already exists.
    fs::remove_all(root);
    fs::create_directories(root / "Resources");
    const fs::path source = fs::path(QM_SOURCE_DIR) / "tests/framework/runtime/data/Resources/Enums";
    fs::copy_file(source / "B1.asset.json", root / "Resources/B1.asset.json");
    fs::copy_file(source / "D2.asset.json", root / "Resources/D2.asset.json");
    SetAssetRoot(root.string());
    // SetUp has already initialised the registry for another folder, so it must be told to build
    // again from this one.
    ScriptableEnum::MarkAssetsForReload();
    ScriptableEnum* d2 = ScriptableEnum::GetValue<StateB>("D2");
    EXPECT_EQ(d2->Index(), 1);
    // The file has to go before the rebuild, or B1 would be loaded again and D2 would keep index
    // 1.
    fs::remove(root / "Resources/B1.asset.json");
    Object::DestroyImmediate(ScriptableEnum::GetValue<StateB>("B1"));  // marks the registry stale
    // The same pointer comes back: the rebuild keeps the loaded D2 and changes only its place in
    // the list.
    EXPECT_EQ(ScriptableEnum::GetValue<StateB>("D2"), d2);
    EXPECT_EQ(d2->Index(), 0) << "B1 is gone, D2 moves up";
    fs::remove_all(root);
}

TEST_F(ScriptableEnumTest, DuplicateNamesAreLoggedAndTheFirstKeepsTheName) {
    UseData("data-names");
    ScriptableEnum::MarkAssetsForReload();
    // Must exist before the first query, because the duplicate is logged during the build which
    // that query triggers.
    LogCapture log;
    // The duplicate is still a value and is counted; only the lookup by name is settled in favour
    // of the first.
    EXPECT_EQ(ScriptableEnum::GetCount<StateA>(), 2);
    EXPECT_EQ(ScriptableEnum::GetValue<StateA>("Same")->GUID(), "e1000000000000000000000000000001");
    EXPECT_TRUE(log.Contains(LogType::Error, "Duplicate ScriptableEnum name: Same (RuntimeTests.StateA)"));
}

TEST_F(ScriptableEnumTest, ASharedGuidFailsEveryBuild) {
    UseData("data-duplicates");
    ScriptableEnum::MarkAssetsForReload();
    EXPECT_THROW(ScriptableEnum::GetCount<StateA>(), ArgumentException);
    // The second call throws again because a failed build does not count as done, so no
    // half-filled list is handed out.
    EXPECT_THROW(ScriptableEnum::GetCount<StateA>(), ArgumentException) << "the registry stays stale";
}

// Every enumeration value the project ships has a 32-character GUID of its own.
TEST(ScriptableEnumAssets, EveryGuidInTheProjectIsUniqueAnd32CharactersLong) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(QM_SOURCE_DIR) / "assets";
    // Stops here if the folder is missing, since the directory iterator below would throw.
    ASSERT_TRUE(fs::is_directory(root));
    std::map<std::string, std::string> owners;
    int values = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string file = entry.path().string();
        if (!entry.is_regular_file() || !file.ends_with(".asset.json")) continue;
        std::ifstream in(entry.path());
        // The last argument turns parse exceptions off. Broken JSON gives a discarded value, which
        // the next line reports with its file name.
        const nlohmann::json asset = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(asset.is_discarded()) << file;
        // Only enumeration values carry a "_guid" field.
        if (!asset.contains("fields") || !asset["fields"].contains("_guid")) continue;
        ++values;
        // On a const JSON object, operator[] requires the key to exist, which the contains checks
        // above ensure.
        const auto& guid = asset["fields"]["_guid"];
        ASSERT_TRUE(guid.is_string()) << file;
        const std::string text = guid.get<std::string>();
        EXPECT_EQ(text.size(), 32u) << file << ": " << text;
        // emplace keeps the existing entry when the key is taken, so the message can name the file
        // that had the GUID first.
        auto [it, fresh] = owners.emplace(text, file);
        EXPECT_TRUE(fresh) << file << " shares its GUID with " << it->second;
    }
    // Goes into the test report for information only; no minimum is required.
    RecordProperty("values", values);
}

}  // namespace qm::runtime_test
