#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AssetTestTypes.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/BuildList.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/ObjectModel.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptableObject.h"

namespace fs = std::filesystem;

namespace qm::assettest {
namespace {

// A host without the load phases (the options are spelled out in full).
EngineOptions HostOptions() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

const std::string DATA = std::string(QM_SOURCE_DIR) + "/tests/engine/assets/data";

class AssetLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAssetRoot(DATA);
        BuildList::Reload();
        AssetLoader::Install();
    }
    void TearDown() override {
        AssetLoader::UnloadAll();
        SetAssetRoot("");
        BuildList::Reload();
    }
    EngineTestHost _host{HostOptions()};
};

GameObject* Child(GameObject* g, const char* path) {
    Transform* t = g->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

TEST_F(AssetLoaderTest, TemplateWithInternalReferences) {
    auto* cart = Resources::Load<GameObject>("../Templates/Cart");
    EXPECT_EQ(cart, nullptr);  // never outside the content
    cart = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Cart", GameObject::StaticType()));
    ASSERT_NE(cart, nullptr);
    EXPECT_TRUE(cart->IsTemplate());
    EXPECT_FALSE(cart->scene().IsValid());
    EXPECT_EQ(cart->name(), "Cart");
    EXPECT_EQ(cart->tag(), "Cart");
    EXPECT_EQ(cart->layer(), 9);
    EXPECT_EQ(cart->transform()->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(cart->transform()->localScale(), Vector3(2, 2, 2));
    GameObject* wheel = Child(cart, "Wheel");
    GameObject* lid = Child(cart, "Body/Lid");
    ASSERT_TRUE(wheel && lid);
    EXPECT_FALSE(Child(cart, "Body")->activeSelf());
    EXPECT_NEAR(wheel->transform()->localEulerAngles().z, 90.0f, 1e-3f);

    auto* crate = cart->GetComponent<Crate>();
    auto* lidPart = lid->GetComponent<Lid>();
    ASSERT_TRUE(crate && lidPart);
    EXPECT_EQ(crate->mass, 3.5f);
    EXPECT_EQ(crate->partner.Get(), lidPart);
    EXPECT_EQ(lidPart->mass, 0.5f);
    EXPECT_EQ(lidPart->owner.Get(), crate);
    EXPECT_EQ(crate->target.Get(), wheel);
    EXPECT_EQ(crate->anchor.Get(), wheel->transform());
    ASSERT_EQ(crate->stack.size(), 3u);
    EXPECT_EQ(crate->stack[0].Get(), crate);
    EXPECT_EQ(crate->stack[1].Get(), lidPart);
    EXPECT_EQ(crate->stack[2], nullptr);
    EXPECT_EQ(crate->awakeCount, 0);  // templates never wake
    EXPECT_EQ(crate->deserialized, 1);

    // A copy wakes with its fields set and its internal references remapped.
    GameObject* copy = Instantiate(cart);
    auto* copyCrate = copy->GetComponent<Crate>();
    EXPECT_EQ(copyCrate->massAtAwake, 3.5f);
    EXPECT_EQ(copyCrate->partner.Get(), Child(copy, "Body/Lid")->GetComponent<Lid>());
}

TEST_F(AssetLoaderTest, TemplateInsideTemplate) {
    auto* train = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Train", GameObject::StaticType()));
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->name(), "Train");
    GameObject* wagon = Child(train, "Wagon");
    ASSERT_NE(wagon, nullptr);
    EXPECT_TRUE(wagon->IsTemplate());
    EXPECT_EQ(wagon->layer(), 3);
    auto* crate = train->GetComponent<Crate>();
    auto* lid = Child(wagon, "Body/Lid")->GetComponent<Lid>();
    EXPECT_EQ(crate->prefab.Get(), crate);  // a template may name itself
    EXPECT_EQ(crate->partner.Get(), lid);
    EXPECT_EQ(lid->owner.Get(), crate);                          // overridden
    EXPECT_EQ(wagon->GetComponent<Crate>()->partner.Get(), lid);  // the wagon's own reference
    // The nested copy is separate from the loaded Cart template.
    auto* cart = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Cart", GameObject::StaticType()));
    EXPECT_NE(cart, wagon);
    EXPECT_EQ(Child(cart, "Body/Lid")->GetComponent<Lid>()->owner.Get(), cart->GetComponent<Crate>());

    GameObject* copy = Instantiate(train);
    auto* copyCrate = copy->GetComponent<Crate>();
    EXPECT_EQ(copyCrate->partner.Get(), Child(copy, "Wagon/Body/Lid")->GetComponent<Lid>());
    EXPECT_EQ(Child(copy, "Wagon/Body/Lid")->GetComponent<Lid>()->owner.Get(), copyCrate);
}

TEST_F(AssetLoaderTest, ResourcesCacheAndTypeCheck) {
    auto* main = Resources::Load<Settings>("Settings/Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Resources::Load<Settings>("Settings/Main"), main);
    EXPECT_EQ(Resources::Load("/Settings/Main/"), main);
    EXPECT_EQ(main->name(), "Main");
    EXPECT_EQ(main->title, "main");
    EXPECT_EQ(main->titleAtEnable, "main");  // enabled after its fields were set
    EXPECT_EQ(main->enabled, 1);
    // Assets that refer to each other load once each.
    Settings* other = main->next.Get();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->next.Get(), main);
    EXPECT_EQ(Resources::Load<Settings>("Settings/Other"), other);
    // A template asset field holds the template's component.
    ASSERT_NE(main->prefab.Get(), nullptr);
    EXPECT_TRUE(main->prefab->gameObject()->IsTemplate());
    EXPECT_EQ(main->prefab.Get(), AssetLoader::Load("Templates/Cart", Crate::StaticType()));

    // Wrong type, unknown path and the empty path give null.
    EXPECT_EQ(Resources::Load<Crate>("Settings/Main"), nullptr);
    EXPECT_EQ(Resources::Load<GameObject>("Settings/Main"), nullptr);
    EXPECT_EQ(Resources::Load<Settings>("Settings/Nothing"), nullptr);
    EXPECT_EQ(Resources::Load<Settings>(""), nullptr);

    // A template loads as its object or as one of its components.
    auto* a = Resources::Load<GameObject>("Crates/a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Resources::Load<Crate>("Crates/a"), a->GetComponent<Crate>());
    EXPECT_EQ(Resources::Load<Crate>("Crates/plain"), nullptr);

    auto* text = Resources::Load<TextAsset>("Characters");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "本机双人\nline two\n");
    EXPECT_EQ(Resources::Load<TextAsset>("Characters"), text);

    // A destroyed asset is loaded afresh.
    DestroyImmediate(main);
    auto* again = Resources::Load<Settings>("Settings/Main");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->title, "main");
}

TEST_F(AssetLoaderTest, LoadAllInSortedPathOrder) {
    std::vector<std::string> labels;
    for (Crate* c : Resources::LoadAll<Crate>("Crates")) labels.push_back(c->label);
    EXPECT_EQ(labels, (std::vector<std::string>{"B", "a", "a/c", "b"}));
    EXPECT_EQ(Resources::LoadAll<GameObject>("Crates").size(), 5u);
    EXPECT_EQ(Resources::LoadAll<Settings>("").size(), 2u);
    EXPECT_EQ(Resources::LoadAll<Object>("").size(), 8u);
    EXPECT_TRUE(Resources::LoadAll<Settings>("Crates").empty());
    EXPECT_TRUE(Resources::LoadAll<Settings>("Nowhere").empty());
    // The same objects as single loads.
    EXPECT_EQ(Resources::LoadAll<Crate>("Crates")[1], Resources::Load<Crate>("Crates/a"));
}

TEST_F(AssetLoaderTest, SceneFromFile) {
    int loadedEvents = 0;
    bool sawAwakeBeforeEvent = false;
    const uint64_t token = SceneManager::sceneLoaded.Subscribe([&](Scene s, LoadSceneMode) {
        ++loadedEvents;
        auto roots = s.GetRootGameObjects();
        sawAwakeBeforeEvent = !roots.empty() && roots[0]->GetComponent<Crate>()->awakeCount == 1;
    });
    const bool loaded = SceneManager::LoadSceneNow("Yard");
    SceneManager::sceneLoaded.Unsubscribe(token);  // the handler holds this test's locals
    ASSERT_TRUE(loaded);
    Scene yard = SceneManager::GetActiveScene();
    EXPECT_EQ(yard.name(), "Yard");
    EXPECT_EQ(yard.buildIndex(), 0);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_TRUE(sawAwakeBeforeEvent);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);

    auto roots = yard.GetRootGameObjects();
    ASSERT_EQ(roots.size(), 4u);
    EXPECT_EQ(roots[0]->name(), "Ground");
    EXPECT_EQ(roots[1]->name(), "Cart A");
    EXPECT_EQ(roots[2]->name(), "Cart");
    EXPECT_EQ(roots[3]->name(), "Sleeper");
    for (GameObject* r : roots) EXPECT_EQ(r->scene(), yard);

    auto* ground = roots[0]->GetComponent<Crate>();
    EXPECT_EQ(ground->massAtAwake, 7.0f);  // fields were set before it woke
    EXPECT_TRUE(ground->hadPartnerAtAwake);
    EXPECT_EQ(ground->count, -3);
    EXPECT_TRUE(ground->fragile);
    EXPECT_EQ(ground->size, Size::Large);
    EXPECT_EQ(ground->offset, Vector3(1, 2, 3));
    EXPECT_EQ(ground->tint.b, 0.25f);
    EXPECT_EQ(ground->tint.a, 1.0f);
    EXPECT_EQ(ground->tuning.speed, 4.0f);
    EXPECT_EQ(ground->tuning.size, Size::Large);
    EXPECT_EQ(ground->weights, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(ground->partner.Get(), Child(roots[2], "Body/Lid")->GetComponent<Lid>());
    EXPECT_EQ(ground->target.Get(), roots[1]);
    EXPECT_EQ(ground->anchor.Get(), Child(roots[1], "Wheel")->transform());
    EXPECT_EQ(ground->settings.Get(), Resources::Load<Settings>("Settings/Main"));
    ASSERT_NE(ground->prefab.Get(), nullptr);
    EXPECT_TRUE(ground->prefab->gameObject()->IsTemplate());

    // The instance: its own internal references, the overrides, extra children.
    auto* cartA = roots[1]->GetComponent<Crate>();
    EXPECT_EQ(cartA->mass, 9.0f);
    EXPECT_EQ(cartA->massAtAwake, 9.0f);
    EXPECT_EQ(cartA->partner.Get(), roots[0]->GetComponent<Lid>());
    EXPECT_EQ(cartA->deserialized, 2);  // once for its template's fields, once for the overrides
    EXPECT_EQ(cartA->target.Get(), Child(roots[1], "Wheel"));
    EXPECT_EQ(cartA->label, "cart");
    EXPECT_EQ(Child(roots[1], "Body/Lid")->transform()->localPosition(), Vector3(0, 0, 5));
    EXPECT_EQ(Child(roots[2], "Body/Lid")->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_NE(Child(roots[1], "Flag"), nullptr);
    EXPECT_FALSE(Child(roots[1], "Body/Lid")->activeInHierarchy());
    EXPECT_EQ(roots[3]->GetComponent<Crate>()->awakeCount, 0);  // inactive
    EXPECT_EQ(roots[2]->GetComponent<Crate>()->partner.Get(), Child(roots[2], "Body/Lid")->GetComponent<Lid>());
}

// The builder fills the scene it is handed, whichever scene is active.
TEST_F(AssetLoaderTest, BuildSceneFillsTheSceneItIsGiven) {
    const Scene active = SceneManager::GetActiveScene();
    const Scene other = SceneManager::CreateScene("Other");
    ASSERT_NE(other, active);
    AssetLoader::BuildScene("Yard", other);
    EXPECT_EQ(other.rootCount(), 4);
    EXPECT_EQ(active.rootCount(), 0);
    for (GameObject* r : other.GetRootGameObjects()) EXPECT_EQ(r->scene(), other);
    EXPECT_THROW(GameObject::Create("Nowhere", Scene{}), ArgumentException);
}

TEST_F(AssetLoaderTest, BrokenSceneIsDiscarded) {
    SceneManager::LoadScene(0);  // by build index, at the end of the frame
    _host.Step(1);
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Yard");
    const size_t crates = Object::FindObjectsByType<Crate>(true).size();
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Broken"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Scenes/Broken.scene.json: Bad/Child: Crate.mass: expected a number, got \"heavy\""));
    EXPECT_FALSE(SceneManager::LoadSceneNow("Missing"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Scenes/Missing.scene.json: scene file not found"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Yard");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(SceneManager::GetSceneByName("Broken").IsValid());
    EXPECT_EQ(Object::FindObjectsByType<Crate>(true).size(), crates);
}

class BadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() / ("qm-asset-bad-files-" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(_root);
        SetAssetRoot(_root.string());
    }
    void TearDown() override {
        AssetLoader::UnloadAll();
        SetAssetRoot("");
        fs::remove_all(_root);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((_root / rel).parent_path());
        std::ofstream(_root / rel) << text;
    }
    fs::path _root;
    EngineTestHost _host{HostOptions()};
};

TEST_F(BadFileTest, CurveFieldsLoadAndSurviveCopying) {
    Write("Templates/Ramp.prefab.json", R"({"root": {"name": "Ramp", "components": [{"type": "Tests.Ramp", "fields": {
        "lift": {"keys": [[1, 4], [0, 2, 0, 0]]},
        "stages": [{"keys": []}, {"keys": [{"time": 0, "value": 1, "outTangent": 2}]}]}}]}})");
    auto* tmpl = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Ramp", GameObject::StaticType()));
    ASSERT_NE(tmpl, nullptr);
    auto* ramp = tmpl->GetComponent<Ramp>();
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->lift.keys(), (std::vector<Keyframe>{Keyframe(0, 2), Keyframe(1, 4)})) << "keys sorted by time";
    ASSERT_EQ(ramp->stages.size(), 2u);
    EXPECT_EQ(ramp->stages[0].length(), 0);
    EXPECT_EQ(ramp->stages[1].keys(), (std::vector<Keyframe>{Keyframe(0, 1, 0, 2)}));

    GameObject* copy = Instantiate(tmpl);
    auto* copyRamp = copy->GetComponent<Ramp>();
    ASSERT_NE(copyRamp, nullptr);
    EXPECT_EQ(copyRamp->lift.keys(), ramp->lift.keys());
    EXPECT_EQ(copyRamp->stages[1].keys(), ramp->stages[1].keys());
    EXPECT_EQ(copyRamp->liftAtAwake, ramp->lift.Evaluate(0.5f)) << "the copy woke with its curve set";
    copyRamp->lift.AddKey(2, 8);
    EXPECT_EQ(ramp->lift.length(), 2) << "the copy owns its keys";

    Write("Templates/Bad.prefab.json", R"({"root": {"components": [{"type": "Tests.Ramp", "fields": {
        "stages": [{"keys": [[0, 1], [2]]}]}}]}})");
    try {
        AssetLoader::Load("Templates/Bad", GameObject::StaticType());
        ADD_FAILURE() << "a bad key was accepted";
    } catch (const AssetFileException& e) {
        EXPECT_EQ(std::string(e.what()), "Templates/Bad.prefab.json: Bad: Ramp.stages[0].keys[1]: a key is [time, value] or "
                                         "[time, value, inTangent, outTangent]");
    }
}

// Files of registered loaders come from the content and the built content;
// switching the content folder forgets what was cached from the old one.
TEST_F(BadFileTest, RegisteredLoadersAndFolders) {
    const fs::path built = _root / "built";
    Write("content/Resources/Blob/one.bin", "1");
    Write("built/Resources/Blob/two.bin", "2");
    Write("built/Resources/Blob/one.bin", "shadowed");
    Write("content/Resources/Settings/Main.asset.json", R"({"type": "Tests.Settings", "fields": {"title": "elsewhere"}})");
    AssetLoader::RegisterFileLoader(".bin", [](const std::string& file, const std::string& assetPath) {
        return TextAsset::LoadFile(file, assetPath);
    });
    const char* oldBuilt = std::getenv("QM_STREAMING_ASSETS_DIR");
    const std::string savedBuilt = oldBuilt ? oldBuilt : "";
    setenv("QM_STREAMING_ASSETS_DIR", built.c_str(), 1);

    SetAssetRoot(DATA);
    auto* fixture = Resources::Load<Settings>("Settings/Main");
    ASSERT_NE(fixture, nullptr);
    SetAssetRoot((_root / "content").string());
    auto* other = Resources::Load<Settings>("Settings/Main");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, fixture);
    EXPECT_EQ(other->title, "elsewhere");

    std::vector<std::string> texts;
    for (TextAsset* t : Resources::LoadAll<TextAsset>("Blob")) texts.push_back(t->name() + "=" + t->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"one=1", "two=2"}));
    ASSERT_NE(Resources::Load<TextAsset>("Blob/two"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Blob/two"), Resources::LoadAll<TextAsset>("Blob")[1]);

    if (oldBuilt) setenv("QM_STREAMING_ASSETS_DIR", savedBuilt.c_str(), 1);
    else unsetenv("QM_STREAMING_ASSETS_DIR");
    DestroyImmediate(fixture);
}

TEST_F(BadFileTest, ErrorsNameFileObjectAndField) {
    Write("Templates/Two.prefab.json", R"({"root": {"name": "Two", "children": [{"name": "Inner"}]}})");
    Write("Templates/Loop.prefab.json", R"({"root": {"children": [{"template": "Templates/Loop2"}]}})");
    Write("Templates/Loop2.prefab.json", R"({"root": {"children": [{"template": "Templates/Loop"}]}})");
    Write("Data/Plain.asset.json", R"({"type": "Tests.Settings", "fields": {"title": "x"}})");
    Write("Templates/Back.prefab.json", R"({"root": {"components": [{"type": "Tests.Crate", "fields": {"prefab": {"asset": "Templates/Bad"}}}]}})");
    Write("Templates/BackData.prefab.json", R"({"root": {"components": [{"type": "Tests.Crate", "fields": {"settings": {"asset": "Data/Back"}}}]}})");
    Write("Data/Back.asset.json", R"({"type": "Tests.Settings", "fields": {"prefab": {"asset": "Templates/Bad"}}})");
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"root": {"components": [{"type": "Tests.Nothing"}]}})", "Templates/Bad.prefab.json: Bad: Tests.Nothing: unknown type Tests.Nothing"},
        {R"({"root": {"components": [{"type": "Tests.Settings"}]}})", "Templates/Bad.prefab.json: Bad: Tests.Settings: Tests.Settings is not a component type"},
        {R"({"root": {"components": [{"type": "Behaviour"}]}})", "Templates/Bad.prefab.json: Bad: Behaviour: cannot add a Behaviour"},
        {R"({"root": {"components": [{"type": "Tests.Crate", "fields": {"weight": 1}}]}})", "Templates/Bad.prefab.json: Bad: Crate.weight: unknown field of Tests.Crate"},
        {R"({"root": {"children": [{"name": "A", "components": [{"type": "Tests.Crate", "fields": {"size": "Huge"}}]}]}})",
         "Templates/Bad.prefab.json: Bad/A: Crate.size: no value named \"Huge\" in Tests.Size"},
        {R"({"root": {"components": [{"type": "Tests.Crate", "fields": {"partner": {"ref": 99}}}]}})", "Templates/Bad.prefab.json: Bad: Crate.partner: unknown id 99"},
        {R"({"root": {"id": 1, "components": [{"type": "Tests.Crate", "fields": {"partner": {"ref": 1}}}]}})",
         "Templates/Bad.prefab.json: Bad: Crate.partner: object 1 is not and has no Tests.Lid"},
        {R"({"root": {"id": 1, "components": [{"type": "Tests.Crate", "fields": {"target": {"ref": 1, "path": "Nope"}}}]}})",
         "Templates/Bad.prefab.json: Bad: Crate.target: no object \"Nope\" below object 1"},
        {R"({"root": {"id": 1, "components": [{"type": "Tests.Crate", "fields": {"settings": {"ref": 1}}}]}})",
         "Templates/Bad.prefab.json: Bad: Crate.settings: object 1 is not and has no Tests.Settings"},
        {R"({"root": {"components": [{"type": "Tests.Crate", "fields": {"partner": {"asset": "Data/None"}}}]}})",
         "Templates/Bad.prefab.json: Bad: Crate.partner: no asset Data/None of type Tests.Lid"},
        {R"({"root": {"components": [{"type": "Tests.Crate", "fields": {"partner": {"asset": "Data/Plain"}}}]}})",
         "Templates/Bad.prefab.json: Bad: Crate.partner: no asset Data/Plain of type Tests.Lid"},
        {R"({"root": {"components": [{"type": "Tests.Crate", "fields": {"partner": 5}}]}})",
         "Templates/Bad.prefab.json: Bad: Crate.partner: expected {\"ref\": id}, {\"asset\": path} or null, got 5"},
        {R"({"root": {"children": [{"template": "Templates/None"}]}})", "Templates/Bad.prefab.json: Bad/None: no template Templates/None"},
        {R"({"root": {"children": [{"template": "../Templates/Two"}]}})", "Templates/Bad.prefab.json: Bad/Two: not a template path: ../Templates/Two"},
        {R"({"root": {"children": [{"template": "Templates/Bad"}]}})", "Templates/Bad.prefab.json: Bad/Bad: template cycle: Templates/Bad contains itself"},
        {R"({"root": {"children": [{"template": "Templates/Loop"}]}})", "Templates/Loop2.prefab.json: Loop2/Loop: template cycle: Templates/Loop contains itself"},
        // A template needed by its own content before it exists.
        {R"({"root": {"children": [{"template": "Templates/Back"}]}})",
         "Templates/Bad.prefab.json: template cycle: Templates/Bad is referred to while it is being built"},
        {R"({"root": {"children": [{"template": "Templates/BackData"}]}})",
         "Templates/Bad.prefab.json: template cycle: Templates/Bad is referred to while it is being built"},
        {R"({"root": {"children": [{"template": "Templates/Two", "overrides": [{"path": "Outer", "component": "Transform"}]}]}})",
         "Templates/Bad.prefab.json: Bad/Two: override: no object Outer in the instance of Templates/Two"},
        {R"({"root": {"children": [{"template": "Templates/Two", "overrides": [{"path": "Inner", "component": "Tests.Crate"}]}]}})",
         "Templates/Bad.prefab.json: Bad/Two/Inner: Tests.Crate: no Tests.Crate to override"},
        {R"({"root": {"components": [{"type": "Transform", "fields": {"localScale": [1, 1]}}]}})",
         "Templates/Bad.prefab.json: Bad: Transform.localScale: expected an array of 3 numbers, got [1,1]"},
        {R"({"root": {"components": [{"type": "Transform", "fields": {"position": [1, 1, 1]}}]}})",
         "Templates/Bad.prefab.json: Bad: Transform.position: unknown field of Transform"},
    };
    for (const auto& c : cases) {
        Write("Templates/Bad.prefab.json", c.text);
        AssetLoader::UnloadAll();
        const size_t before = Object::FindObjectsByType<GameObject>(true).size();
        try {
            AssetLoader::Load("Templates/Bad", GameObject::StaticType());
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const AssetFileException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        LogCapture log;
        EXPECT_EQ(Resources::Load<GameObject>("../Templates/Bad"), nullptr);
        EXPECT_EQ(Object::FindObjectsByType<GameObject>(true).size(), before) << c.text;
    }

    Write("Resources/Bad.asset.json", R"({"type": "Tests.Settings", "fields": {"title": 4}})");
    LogCapture log;
    EXPECT_EQ(Resources::Load<Settings>("Bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Resources/Bad.asset.json: Settings.title: expected a string, got 4"));
    EXPECT_TRUE(Resources::LoadAll<Settings>("").empty());

    struct DataCase {
        const char* text;
        const char* message;
    };
    const DataCase dataCases[] = {
        {R"({"type": "Tests.Crate"})", "Resources/Bad.asset.json: Tests.Crate: Tests.Crate is not a data asset type"},
        {R"({"type": "ScriptableObject"})", "Resources/Bad.asset.json: ScriptableObject: ScriptableObject is not a data asset type"},
        {R"({"type": "Tests.Missing"})", "Resources/Bad.asset.json: Tests.Missing: unknown type Tests.Missing"},
        {R"({"type": "Tests.Settings", "fields": {"next": {"ref": 1}}})",
         "Resources/Bad.asset.json: Settings.next: a data asset refers only to assets: {\"asset\": path} or null, got {\"ref\":1}"},
    };
    for (const auto& c : dataCases) {
        Write("Resources/Bad.asset.json", c.text);
        AssetLoader::UnloadAll();
        try {
            AssetLoader::Load("Resources/Bad", Object::StaticType());
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const AssetFileException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_TRUE(Object::FindObjectsByType<Settings>(true).empty());
}

// Children placed on an instance are not part of its template: they may hold
// the same template again (only the template's own content can form a cycle).
TEST_F(BadFileTest, InstanceChildrenMayHoldTheSameTemplate) {
    Write("Templates/Two.prefab.json", R"({"root": {"name": "Two", "children": [{"name": "Inner"}]}})");
    Write("Templates/Chain.prefab.json", R"({"root": {"children": [
        {"template": "Templates/Two", "name": "Outer", "children": [{"template": "Templates/Two", "name": "Nested"}]}]}})");
    auto* chain = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Chain", GameObject::StaticType()));
    ASSERT_NE(chain, nullptr);
    EXPECT_NE(Child(chain, "Outer/Inner"), nullptr);
    EXPECT_NE(Child(chain, "Outer/Nested/Inner"), nullptr);
}

// A scene that fails, however it fails, leaves the open scenes, the active
// scene and the set of live objects as they were; templates it loaded on the
// way are the only thing that stays (in the cache).
TEST_F(BadFileTest, FailedSceneLoadsLeaveNothingBehind) {
    Write("build-list.json", R"({"scenes": ["Scenes/Base", "Scenes/Bad"]})");
    Write("Scenes/Base.scene.json", R"({"objects": [{"name": "Floor", "components": [{"type": "Tests.Crate"}]}]})");
    Write("Templates/Two.prefab.json", R"({"root": {"name": "Two", "children": [{"name": "Inner",
        "components": [{"type": "Tests.Crate"}]}]}})");
    Write("Templates/Faulty.prefab.json", R"({"root": {"children": [{"name": "Deep", "components": [
        {"type": "Tests.Crate", "fields": {"mass": true}}]}]}})");
    BuildList::Reload();
    AssetLoader::Install();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Base"));
    const Scene base = SceneManager::GetActiveScene();
    ASSERT_TRUE(AssetLoader::Load("Templates/Two", GameObject::StaticType()));
    const size_t live = ObjectModel::Get().owned.size();
    const std::string fine = R"({"name": "Fine", "components": [{"type": "Tests.Crate", "fields": {"mass": 2}}]}, )";

    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"objects": [)" + fine + R"({"name": "Big", "components": [{"type": "Tests.Crate", "fields": {"mass": 1e400}}]}]})",
         "Scenes/Bad.scene.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {R"({"objects": [)" + fine + R"({"name": "Deep", "components": [{"type": "Tests.Crate", "fields": {"weights": )" +
             std::string(300, '[') + std::string(300, ']') + "}}]}]}",
         "Scenes/Bad.scene.json: nested deeper than 256 levels"},
        {R"({"objects": [)" + std::string(20000, '{'), "Scenes/Bad.scene.json: nested deeper than 256 levels"},
        // An instance that fails after its template was built.
        {R"({"objects": [)" + fine + R"({"template": "Templates/Two", "name": "Pair", "children": [{"name": "Extra"}],
             "overrides": [{"path": "Inner", "component": "Tests.Crate", "fields": {"mass": "x"}}]}]})",
         "Scenes/Bad.scene.json: Pair/Inner: Crate.mass: expected a number, got \"x\""},
        {R"({"objects": [)" + fine + R"({"template": "Templates/Two", "overrides": [{"path": "Gone", "component": "Transform"}]}]})",
         "Scenes/Bad.scene.json: Two: override: no object Gone in the instance of Templates/Two"},
        // An instance of a bad template, inside another instance's children.
        {R"({"objects": [)" + fine + R"({"template": "Templates/Two", "children": [{"template": "Templates/Faulty"}]}]})",
         "Templates/Faulty.prefab.json: Faulty/Deep: Crate.mass: expected a number, got true"},
        // A reference to the bad template as an asset.
        {R"({"objects": [)" + fine + R"({"components": [{"type": "Tests.Crate", "fields": {"prefab": {"asset": "Templates/Faulty"}}}]}]})",
         "Templates/Faulty.prefab.json: Faulty/Deep: Crate.mass: expected a number, got true"},
    };
    for (const auto& c : cases) {
        Write("Scenes/Bad.scene.json", c.text);
        for (LoadSceneMode mode : {LoadSceneMode::Single, LoadSceneMode::Additive}) {
            LogCapture log;
            EXPECT_FALSE(SceneManager::LoadSceneNow("Bad", mode)) << c.message;
            EXPECT_TRUE(log.Contains(LogType::Error, c.message)) << (log.Entries().empty() ? "" : log.Entries()[0].message);
            EXPECT_EQ(SceneManager::sceneCount(), 1);
            EXPECT_EQ(SceneManager::GetActiveScene(), base);
            EXPECT_FALSE(SceneManager::GetSceneByName("Bad").IsValid());
            EXPECT_EQ(base.rootCount(), 1);
            EXPECT_EQ(ObjectModel::Get().owned.size(), live) << c.message;
        }
    }
}

}  // namespace
}  // namespace qm::assettest

QM_MODULE(engine_assets_tests) { assettest::RegisterAssetTestTypes(); }
