/*
 * Tests how JSON asset files become templates, scenes and data assets, and what happens when a
 * file is refused. One group reads the checked-in data folder, while the others write their own
 * files under the temp directory and load those. The asset root is set first, the build list is
 * read from it where scenes are used, and on teardown the cache is emptied before the root is
 * reset, since tests share this state. A direct load through the asset loader throws on a refused
 * file, whereas resource and scene loads log the error and return null or false. The last part
 * prints what was built as text and compares it, or the error, with tables.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
#include "engine/core/ScriptBehaviour.h"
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

// The names, counts and values asserted in AssetLoaderTest come from the files in this folder, so
// a change to one of those files usually needs a matching change to the assertions.
const std::string DATA = std::string(QM_SOURCE_DIR) + "/tests/engine/assets/data";

// Fixture for the checked-in content. It tests against one fixed set of files, so the tests share
// expectations: Cart, for example, has the same mass of 3.5 whether it is loaded directly, nested
// in Train or placed in the Yard scene without an override.
class AssetLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root has to be set before the build list is reloaded, because the list is read from
        // a file in that folder. In the other order the scene names used below would be looked up
        // in the list of the previous root.
        SetAssetRoot(DATA);
        BuildList::Reload();
        AssetLoader::Install();
    }
    void TearDown() override {
        // The cache is emptied first, while the engine host and the root that the assets came from
        // are both still in place.
        AssetLoader::UnloadAll();
        SetAssetRoot("");
        // Reloading after the root has changed keeps this folder's scene list from reaching the
        // next test.
        BuildList::Reload();
    }
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the engine
    // exists for the whole time in which assets are loaded and unloaded.
    EngineTestHost _host{HostOptions()};
};

// Looks up a descendant by a slash-separated path such as Body/Lid, starting below g. A path that
// leads nowhere gives null, so a test can assert that an object is absent, but a caller that goes
// straight on to GetComponent relies on the object being there. g itself must not be null.
GameObject* Child(GameObject* g, const char* path) {
    Transform* t = g->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Follows one template from file to copy. The loaded object must carry its values and references
// without being in a scene or waking, and only the copy made by Instantiate runs its wake-up, with
// references that point into the copy.
TEST_F(AssetLoaderTest, TemplateWithInternalReferences) {
    // Resource paths start in the Resources folder, so following the dots would reach the real
    // Templates/Cart file loaded two lines further down. Null therefore shows that the path is
    // refused, not that the file could not be found.
    auto* cart = Resources::Load<GameObject>("../Templates/Cart");
    EXPECT_EQ(cart, nullptr);  // never outside the content
    // The loader takes a path from the content root without the file ending. The cast gives null
    // for a null result as well as for an object of another kind, and the assert that follows
    // stops the test in both cases.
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
    // Lid is found even though its parent Body is inactive, as asserted below: the path lookup
    // does not skip inactive objects.
    GameObject* lid = Child(cart, "Body/Lid");
    ASSERT_TRUE(wheel && lid);
    EXPECT_FALSE(Child(cart, "Body")->activeSelf());
    // The angle is compared with a tolerance, unlike position and scale above, since a rotation
    // need not give back exactly the degrees that were written.
    EXPECT_NEAR(wheel->transform()->localEulerAngles().z, 90.0f, 1e-3f);

    auto* crate = cart->GetComponent<Crate>();
    auto* lidPart = lid->GetComponent<Lid>();
    ASSERT_TRUE(crate && lidPart);
    EXPECT_EQ(crate->mass, 3.5f);
    // References between components of the same file resolve in both directions: the crate names
    // the lid and the lid names the crate. Neither could be filled in until both objects exist.
    EXPECT_EQ(crate->partner.Get(), lidPart);
    EXPECT_EQ(lidPart->mass, 0.5f);
    EXPECT_EQ(lidPart->owner.Get(), crate);
    // The target and the anchor lead to the same wheel, but one field holds the object and the
    // other its transform. The type of the field decides which of the two a reference gives.
    EXPECT_EQ(crate->target.Get(), wheel);
    EXPECT_EQ(crate->anchor.Get(), wheel->transform());
    ASSERT_EQ(crate->stack.size(), 3u);
    EXPECT_EQ(crate->stack[0].Get(), crate);
    EXPECT_EQ(crate->stack[1].Get(), lidPart);
    // A null element keeps its place in the list, so the size stays 3 and the positions of the
    // other elements do not shift.
    EXPECT_EQ(crate->stack[2], nullptr);
    EXPECT_EQ(crate->awakeCount, 0);  // templates never wake
    // The deserialize callback has run once although no wake-up has, so code in that callback must
    // not expect the object to be awake.
    EXPECT_EQ(crate->deserialized, 1);

    // A copy wakes with its fields set and its internal references remapped.
    GameObject* copy = Instantiate(cart);
    auto* copyCrate = copy->GetComponent<Crate>();
    EXPECT_EQ(copyCrate->massAtAwake, 3.5f);
    // Compared with the lid inside the copy. A plain copy of the field would still point at the
    // lid of the template.
    EXPECT_EQ(copyCrate->partner.Get(), Child(copy, "Body/Lid")->GetComponent<Lid>());
}

// Train holds an instance of Cart under the name Wagon. The test checks three kinds of reference
// in that setup: from the outer template into the instance, from the instance out to the outer
// template by an override, and inside the instance itself.
TEST_F(AssetLoaderTest, TemplateInsideTemplate) {
    auto* train = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Train", GameObject::StaticType()));
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->name(), "Train");
    GameObject* wagon = Child(train, "Wagon");
    ASSERT_NE(wagon, nullptr);
    EXPECT_TRUE(wagon->IsTemplate());
    // Cart itself is on layer 9, as the test above asserts. The value 3 shows that what the
    // instance states about itself wins over its template.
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
    // The override that made the wagon's lid point at the train's crate must not write through to
    // the shared Cart template, whose lid still names its own crate.
    EXPECT_EQ(Child(cart, "Body/Lid")->GetComponent<Lid>()->owner.Get(), cart->GetComponent<Crate>());

    GameObject* copy = Instantiate(train);
    auto* copyCrate = copy->GetComponent<Crate>();
    // Both references cross the border between the outer template and the nested instance, in
    // opposite directions. Instantiate must remap them as one hierarchy; handling the nested part
    // on its own would leave one end pointing into the template.
    EXPECT_EQ(copyCrate->partner.Get(), Child(copy, "Wagon/Body/Lid")->GetComponent<Lid>());
    EXPECT_EQ(Child(copy, "Wagon/Body/Lid")->GetComponent<Lid>()->owner.Get(), copyCrate);
}

// Covers identity and type in resource loads: one path gives one object for as long as that object
// lives, and the requested type decides whether it is returned, whether one of its components is,
// or whether the result is null.
TEST_F(AssetLoaderTest, ResourcesCacheAndTypeCheck) {
    auto* main = Resources::Load<Settings>("Settings/Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Resources::Load<Settings>("Settings/Main"), main);
    // Slashes at the start and end of a path make no difference, and leaving out the type still
    // finds the same cached object.
    EXPECT_EQ(Resources::Load("/Settings/Main/"), main);
    // The name comes from the file name, with its capital M, while the title is a field in the
    // file, written in lower case.
    EXPECT_EQ(main->name(), "Main");
    EXPECT_EQ(main->title, "main");
    EXPECT_EQ(main->titleAtEnable, "main");  // enabled after its fields were set
    // Still 1 after three loads of the same path, because the later loads were answered from the
    // cache and did not enable the object again.
    EXPECT_EQ(main->enabled, 1);
    // Assets that refer to each other load once each.
    Settings* other = main->next.Get();
    // Main refers to Other and Other back to Main. The loader has to make an asset known before it
    // fills in the fields, or this pair would load each other without end or end up with a second
    // Main.
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->next.Get(), main);
    EXPECT_EQ(Resources::Load<Settings>("Settings/Other"), other);
    // A template asset field holds the template's component.
    ASSERT_NE(main->prefab.Get(), nullptr);
    EXPECT_TRUE(main->prefab->gameObject()->IsTemplate());
    // Asking the loader for the Crate type on the same template path gives the very component that
    // the field holds, so both ways share one loaded template.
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
    // This template loads, but it has no Crate. Asking for a component that is not there gives
    // null and not the object.
    EXPECT_EQ(Resources::Load<Crate>("Crates/plain"), nullptr);

    auto* text = Resources::Load<TextAsset>("Characters");
    ASSERT_NE(text, nullptr);
    // The text is kept byte for byte, with the multi-byte characters and the final line break.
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
    // The labels show the order: B comes before a because capitals sort first, and a comes before
    // a/c, which lies in a subfolder, so subfolders are searched too.
    for (Crate* c : Resources::LoadAll<Crate>("Crates")) labels.push_back(c->label);
    EXPECT_EQ(labels, (std::vector<std::string>{"B", "a", "a/c", "b"}));
    // Five objects against four crates: the template named plain has no Crate, so it is counted
    // here but left out of the list above.
    EXPECT_EQ(Resources::LoadAll<GameObject>("Crates").size(), 5u);
    EXPECT_EQ(Resources::LoadAll<Settings>("").size(), 2u);
    // Eight fits the five templates under Crates, the two settings and the Characters text. An
    // asset counts once, as its main object, and not again for the components on it.
    EXPECT_EQ(Resources::LoadAll<Object>("").size(), 8u);
    // A folder without assets of the type and a folder that does not exist give the same empty
    // list, so a caller cannot tell the two apart by the result.
    EXPECT_TRUE(Resources::LoadAll<Settings>("Crates").empty());
    EXPECT_TRUE(Resources::LoadAll<Settings>("Nowhere").empty());
    // The same objects as single loads.
    EXPECT_EQ(Resources::LoadAll<Crate>("Crates")[1], Resources::Load<Crate>("Crates/a"));
}

// Loads the Yard scene and checks it against the file in stages: the loaded event, the roots and
// their order, the fields of the plain object Ground, and then what the two Cart instances took
// from their template and what they replaced.
TEST_F(AssetLoaderTest, SceneFromFile) {
    int loadedEvents = 0;
    bool sawAwakeBeforeEvent = false;
    const uint64_t token = SceneManager::sceneLoaded.Subscribe([&](Scene s, LoadSceneMode) {
        ++loadedEvents;
        // The handler looks at the scene from inside the event, the only moment that can show
        // whether objects were awake before subscribers were told. It reads the first root's Crate
        // without a null check, so that root must have one.
        auto roots = s.GetRootGameObjects();
        sawAwakeBeforeEvent = !roots.empty() && roots[0]->GetComponent<Crate>()->awakeCount == 1;
    });
    // The result is kept in a variable because ASSERT_TRUE returns from the test when it fails.
    // Asserting here would skip the Unsubscribe and leave a handler holding references to locals
    // that are gone.
    const bool loaded = SceneManager::LoadSceneNow("Yard");
    SceneManager::sceneLoaded.Unsubscribe(token);  // the handler holds this test's locals
    ASSERT_TRUE(loaded);
    Scene yard = SceneManager::GetActiveScene();
    EXPECT_EQ(yard.name(), "Yard");
    // Yard being the first entry of the build list is what lets BrokenSceneIsDiscarded load it by
    // the number 0.
    EXPECT_EQ(yard.buildIndex(), 0);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_TRUE(sawAwakeBeforeEvent);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);

    auto roots = yard.GetRootGameObjects();
    // An assert and not an expect, because the code below indexes the roots from 0 to 3. The
    // meaning of these indices rests on the order checked in the next four lines.
    ASSERT_EQ(roots.size(), 4u);
    EXPECT_EQ(roots[0]->name(), "Ground");
    EXPECT_EQ(roots[1]->name(), "Cart A");
    EXPECT_EQ(roots[2]->name(), "Cart");
    EXPECT_EQ(roots[3]->name(), "Sleeper");
    for (GameObject* r : roots) EXPECT_EQ(r->scene(), yard);

    auto* ground = roots[0]->GetComponent<Crate>();
    EXPECT_EQ(ground->massAtAwake, 7.0f);  // fields were set before it woke
    // The partner is the lid of roots[2], an object that comes after Ground. It was already set
    // when Ground woke, so references across the whole scene are resolved before the first object
    // wakes.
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
    // References from the scene can name an instance as a whole or, as with the anchor, an object
    // that the instance got from its template.
    EXPECT_EQ(ground->target.Get(), roots[1]);
    EXPECT_EQ(ground->anchor.Get(), Child(roots[1], "Wheel")->transform());
    // A field that names an asset holds the same cached object that a resource load returns, not a
    // private copy for the scene.
    EXPECT_EQ(ground->settings.Get(), Resources::Load<Settings>("Settings/Main"));
    ASSERT_NE(ground->prefab.Get(), nullptr);
    EXPECT_TRUE(ground->prefab->gameObject()->IsTemplate());

    // The instance: its own internal references, the overrides, extra children.
    auto* cartA = roots[1]->GetComponent<Crate>();
    EXPECT_EQ(cartA->mass, 9.0f);
    // Cart's own mass is 3.5. Seeing 9 at wake-up means that the template's fields and then the
    // overrides were applied before the instance woke.
    EXPECT_EQ(cartA->massAtAwake, 9.0f);
    // This override points out of the instance, to the Lid on Ground, while the target below was
    // not overridden and still leads to the instance's own wheel.
    EXPECT_EQ(cartA->partner.Get(), roots[0]->GetComponent<Lid>());
    EXPECT_EQ(cartA->deserialized, 2);  // once for its template's fields, once for the overrides
    EXPECT_EQ(cartA->target.Get(), Child(roots[1], "Wheel"));
    EXPECT_EQ(cartA->label, "cart");
    EXPECT_EQ(Child(roots[1], "Body/Lid")->transform()->localPosition(), Vector3(0, 0, 5));
    // The same object in the second instance has kept its place, so the override above changed one
    // instance and neither the template nor its other instances.
    EXPECT_EQ(Child(roots[2], "Body/Lid")->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_NE(Child(roots[1], "Flag"), nullptr);
    // Lid takes this from Body, which the Cart template marks as inactive. Being placed in a scene
    // does not switch such a part on.
    EXPECT_FALSE(Child(roots[1], "Body/Lid")->activeInHierarchy());
    EXPECT_EQ(roots[3]->GetComponent<Crate>()->awakeCount, 0);  // inactive
    EXPECT_EQ(roots[2]->GetComponent<Crate>()->partner.Get(), Child(roots[2], "Body/Lid")->GetComponent<Lid>());
}

// The builder fills the scene it is handed, whichever scene is active.
TEST_F(AssetLoaderTest, BuildSceneFillsTheSceneItIsGiven) {
    // The active scene is noted before the other one is created, and the next assert makes sure
    // that the two differ. Otherwise the counts below could not show which scene received the
    // objects.
    const Scene active = SceneManager::GetActiveScene();
    const Scene other = SceneManager::CreateScene("Other");
    ASSERT_NE(other, active);
    AssetLoader::BuildScene("Yard", other);
    EXPECT_EQ(other.rootCount(), 4);
    // Checking that the active scene is still empty catches objects that were first created there
    // or left behind on the way to the given scene.
    EXPECT_EQ(active.rootCount(), 0);
    for (GameObject* r : other.GetRootGameObjects()) EXPECT_EQ(r->scene(), other);
    // A default-made Scene is not valid. Creating an object in it throws, and does not fall back
    // to the active scene.
    EXPECT_THROW(GameObject::Create("Nowhere", Scene{}), ArgumentException);
}

// Starts from a good scene and then tries one with a wrong field value and one with no file. Both
// must leave the good scene open and active and the number of crates unchanged.
TEST_F(AssetLoaderTest, BrokenSceneIsDiscarded) {
    SceneManager::LoadScene(0);  // by build index, at the end of the frame
    // The load requested above is carried out only when a frame runs, so without this step Yard
    // would not be there yet.
    _host.Step(1);
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Yard");
    const size_t crates = Object::FindObjectsByType<Crate>(true).size();
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Broken"));
    // The message is built from the outside in: the file, the path of the object in the scene, the
    // component and field, and then what was expected and what was found.
    EXPECT_TRUE(log.Contains(LogType::Error, "Scenes/Broken.scene.json: Bad/Child: Crate.mass: expected a number, got \"heavy\""));
    EXPECT_FALSE(SceneManager::LoadSceneNow("Missing"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Scenes/Missing.scene.json: scene file not found"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Yard");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(SceneManager::GetSceneByName("Broken").IsValid());
    EXPECT_EQ(Object::FindObjectsByType<Crate>(true).size(), crates);
}

// Fixture for tests that write their own content. SetUp neither installs the loader nor reads the
// build list, so a test that opens scenes has to do both itself after writing its files.
class BadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the folder after the running test keeps two tests of this fixture from reading or
        // deleting each other's files.
        _root = fs::temp_directory_path() / ("qm-asset-bad-files-" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run may have left if it ended before TearDown. Stale files would
        // otherwise be picked up by tests that load whole folders.
        fs::remove_all(_root);
        SetAssetRoot(_root.string());
    }
    void TearDown() override {
        AssetLoader::UnloadAll();
        SetAssetRoot("");
        fs::remove_all(_root);
    }
    // Writes a file below the test's folder, creating the folders on the way and replacing an
    // earlier file of that name. The stream is a temporary that closes at the end of the
    // statement, so the text is on disk before the caller goes on to load it.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((_root / rel).parent_path());
        std::ofstream(_root / rel) << text;
    }
    fs::path _root;
    EngineTestHost _host{HostOptions()};
};

TEST_F(BadFileTest, CurveFieldsLoadAndSurviveCopying) {
    // The file uses the accepted forms of a key side by side: an array of two numbers, an array of
    // four, and an object with named parts. The keys of lift are out of order on purpose, with
    // time 1 before time 0.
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
    // The key in the file gives only the outgoing tangent. The incoming one is read as 0, which
    // gives the key (0, 1, 0, 2).
    EXPECT_EQ(ramp->stages[1].keys(), (std::vector<Keyframe>{Keyframe(0, 1, 0, 2)}));

    GameObject* copy = Instantiate(tmpl);
    auto* copyRamp = copy->GetComponent<Ramp>();
    ASSERT_NE(copyRamp, nullptr);
    // The curves are compared key by key, for a single field and for one inside a list, since the
    // two take different ways through copying.
    EXPECT_EQ(copyRamp->lift.keys(), ramp->lift.keys());
    EXPECT_EQ(copyRamp->stages[1].keys(), ramp->stages[1].keys());
    // Exact equality is fine here, because both values come from evaluating equal keys at the same
    // time, 0.5.
    EXPECT_EQ(copyRamp->liftAtAwake, ramp->lift.Evaluate(0.5f)) << "the copy woke with its curve set";
    // A key is added to the copy only. The template must still have its two keys, which it would
    // not if both shared one key list.
    copyRamp->lift.AddKey(2, 8);
    EXPECT_EQ(ramp->lift.length(), 2) << "the copy owns its keys";

    Write("Templates/Bad.prefab.json", R"({"root": {"components": [{"type": "Tests.Ramp", "fields": {
        "stages": [{"keys": [[0, 1], [2]]}]}}]}})");
    try {
        // This load has to throw, and the line after it is reached only if it does not. The key
        // [2] has a single number, and the message finds it by counting from 0: the first stage,
        // the second key.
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
    // The two folders overlap in one.bin. The expected list further down holds one=1, so the file
    // in the content folder wins and the one in the built folder is not listed a second time.
    Write("built/Resources/Blob/two.bin", "2");
    Write("built/Resources/Blob/one.bin", "shadowed");
    Write("content/Resources/Settings/Main.asset.json", R"({"type": "Tests.Settings", "fields": {"title": "elsewhere"}})");
    // The loader is chosen by the file ending. It receives the file on disk and the asset path
    // separately, because the same asset path can lead to a file in either of the two folders.
    AssetLoader::RegisterFileLoader(".bin", [](const std::string& file, const std::string& assetPath) {
        return TextAsset::LoadFile(file, assetPath);
    });
    const char* oldBuilt = std::getenv("QM_STREAMING_ASSETS_DIR");
    // The value is copied into a string because the pointer from getenv may become invalid once
    // setenv changes the environment. The old pointer is used later only to tell whether the
    // variable was set.
    const std::string savedBuilt = oldBuilt ? oldBuilt : "";
    setenv("QM_STREAMING_ASSETS_DIR", built.c_str(), 1);

    SetAssetRoot(DATA);
    auto* fixture = Resources::Load<Settings>("Settings/Main");
    ASSERT_NE(fixture, nullptr);
    SetAssetRoot((_root / "content").string());
    auto* other = Resources::Load<Settings>("Settings/Main");
    ASSERT_NE(other, nullptr);
    // Both objects are alive at this point, as the first one is destroyed only at the end of the
    // test, so different pointers do mean different objects.
    EXPECT_NE(other, fixture);
    EXPECT_EQ(other->title, "elsewhere");

    std::vector<std::string> texts;
    for (TextAsset* t : Resources::LoadAll<TextAsset>("Blob")) texts.push_back(t->name() + "=" + t->text());
    // Files from both folders come back as one list, sorted by path and not grouped by folder.
    EXPECT_EQ(texts, (std::vector<std::string>{"one=1", "two=2"}));
    ASSERT_NE(Resources::Load<TextAsset>("Blob/two"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Blob/two"), Resources::LoadAll<TextAsset>("Blob")[1]);

    // The variable belongs to the whole process, so later tests would see the temporary folder. A
    // variable that was not set before is removed, which is not the same as setting it to an empty
    // value.
    if (oldBuilt) setenv("QM_STREAMING_ASSETS_DIR", savedBuilt.c_str(), 1);
    else unsetenv("QM_STREAMING_ASSETS_DIR");
    // After the change of folder the cache no longer holds this object, so the test that loaded it
    // also destroys it.
    DestroyImmediate(fixture);
}

// Checks the exact text of errors. Each row becomes Templates/Bad, which is loaded together with
// the fixed helper files written first. The second half does the same for data assets.
TEST_F(BadFileTest, ErrorsNameFileObjectAndField) {
    Write("Templates/Two.prefab.json", R"({"root": {"name": "Two", "children": [{"name": "Inner"}]}})");
    // Loop and Loop2 contain each other. A load that begins at Bad goes to Loop, then to Loop2,
    // and finds the cycle when Loop2 asks for Loop again, so that row's message names the file of
    // Loop2 and not Bad.
    Write("Templates/Loop.prefab.json", R"({"root": {"children": [{"template": "Templates/Loop2"}]}})");
    Write("Templates/Loop2.prefab.json", R"({"root": {"children": [{"template": "Templates/Loop"}]}})");
    Write("Data/Plain.asset.json", R"({"type": "Tests.Settings", "fields": {"title": "x"}})");
    // Back closes a cycle through a field and not through a child: Bad contains Back, whose crate
    // refers to Bad as an asset. BackData makes the way one step longer by going through the data
    // asset Data/Back.
    Write("Templates/Back.prefab.json", R"({"root": {"components": [{"type": "Tests.Crate", "fields": {"prefab": {"asset": "Templates/Bad"}}}]}})");
    Write("Templates/BackData.prefab.json", R"({"root": {"components": [{"type": "Tests.Crate", "fields": {"settings": {"asset": "Data/Back"}}}]}})");
    Write("Data/Back.asset.json", R"({"type": "Tests.Settings", "fields": {"prefab": {"asset": "Templates/Bad"}}})");
    // A row holds the whole text of the Bad template and the whole message expected for it.
    struct Case {
        const char* text;
        const char* message;
    };
    // A root without a name is called after its file, hence Bad at the start of the object paths.
    // An instance without a name is called after the last part of its template path, so
    // Templates/None appears as Bad/None even though no such template exists.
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
        // Without this a template cached by an earlier row could be returned, and the text just
        // written would not be read.
        AssetLoader::UnloadAll();
        // Counted after the cache was emptied and before the load, so the comparison at the end of
        // the loop covers only what this row leaves behind.
        const size_t before = Object::FindObjectsByType<GameObject>(true).size();
        try {
            AssetLoader::Load("Templates/Bad", GameObject::StaticType());
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const AssetFileException& e) {
            // The whole message is compared, not a part of it, so a change of wording in the
            // loader has to be made in the table as well.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        LogCapture log;
        // The file exists, but the path climbs out of the resources, so the result is null for a
        // reason that has nothing to do with the text of the row.
        EXPECT_EQ(Resources::Load<GameObject>("../Templates/Bad"), nullptr);
        EXPECT_EQ(Object::FindObjectsByType<GameObject>(true).size(), before) << c.text;
    }

    Write("Resources/Bad.asset.json", R"({"type": "Tests.Settings", "fields": {"title": 4}})");
    LogCapture log;
    // Here a resource load meets a refused file: it returns null and logs the text that a direct
    // load would throw.
    EXPECT_EQ(Resources::Load<Settings>("Bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Resources/Bad.asset.json: Settings.title: expected a string, got 4"));
    // The refused file is the only asset in this folder. LoadAll passes over it and returns an
    // empty list, and the failure does not reach the caller as an exception.
    EXPECT_TRUE(Resources::LoadAll<Settings>("").empty());

    struct DataCase {
        const char* text;
        const char* message;
    };
    // The rows cover a type that is a component, the base type itself, a type that does not exist,
    // and a reference by id, which has no meaning in a data asset because there are no other
    // objects in its file.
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
            // The direct loader takes the path from the content root, so Resources is part of it
            // here, unlike in the resource load of the same file above.
            AssetLoader::Load("Resources/Bad", Object::StaticType());
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const AssetFileException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Settings objects that were created and then failed while their fields were filled in must be
    // gone as well, so none at all may be left.
    EXPECT_TRUE(Object::FindObjectsByType<Settings>(true).empty());
}

// Children placed on an instance are not part of its template: they may hold
// the same template again (only the template's own content can form a cycle).
TEST_F(BadFileTest, InstanceChildrenMayHoldTheSameTemplate) {
    Write("Templates/Two.prefab.json", R"({"root": {"name": "Two", "children": [{"name": "Inner"}]}})");
    // Outer is an instance of Two and has a further instance of Two, Nested, among its added
    // children. A cycle check that simply refused a template below itself would turn this file
    // down.
    Write("Templates/Chain.prefab.json", R"({"root": {"children": [
        {"template": "Templates/Two", "name": "Outer", "children": [{"template": "Templates/Two", "name": "Nested"}]}]}})");
    auto* chain = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Chain", GameObject::StaticType()));
    ASSERT_NE(chain, nullptr);
    EXPECT_NE(Child(chain, "Outer/Inner"), nullptr);
    // Inner under Nested comes from the second instance, so that instance was filled with the
    // template's content and not cut short.
    EXPECT_NE(Child(chain, "Outer/Nested/Inner"), nullptr);
}

// A scene that fails, however it fails, leaves the open scenes, the active
// scene and the set of live objects as they were; templates it loaded on the
// way are the only thing that stays (in the cache).
TEST_F(BadFileTest, FailedSceneLoadsLeaveNothingBehind) {
    // Both scenes are listed, though the Bad file is written only later, in the loop. Listing a
    // scene does not require its file to be there yet.
    Write("build-list.json", R"({"scenes": ["Scenes/Base", "Scenes/Bad"]})");
    Write("Scenes/Base.scene.json", R"({"objects": [{"name": "Floor", "components": [{"type": "Tests.Crate"}]}]})");
    Write("Templates/Two.prefab.json", R"({"root": {"name": "Two", "children": [{"name": "Inner",
        "components": [{"type": "Tests.Crate"}]}]}})");
    // The wrong value sits in a child of the template, so the template is already partly built
    // when the error turns up.
    Write("Templates/Faulty.prefab.json", R"({"root": {"children": [{"name": "Deep", "components": [
        {"type": "Tests.Crate", "fields": {"mass": true}}]}]}})");
    // The build list is read again only now that the file exists, and before the loader is
    // installed and the first scene is loaded by name.
    BuildList::Reload();
    AssetLoader::Install();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Base"));
    const Scene base = SceneManager::GetActiveScene();
    // Two is loaded before the objects are counted. Loaded templates stay in the cache after a
    // failed scene, so otherwise its objects would show up in the count and look like leftovers.
    ASSERT_TRUE(AssetLoader::Load("Templates/Two", GameObject::StaticType()));
    const size_t live = ObjectModel::Get().owned.size();
    // A valid object that is put in front of the failing part in most rows, so that there is
    // something to clean up when the failure comes. It ends with a comma because another object
    // follows it.
    const std::string fine = R"({"name": "Fine", "components": [{"type": "Tests.Crate", "fields": {"mass": 2}}]}, )";

    struct Case {
        std::string text;
        const char* message;
    };
    // The rows fail at different depths: in the parser, at the nesting limit, in an override after
    // the instance was made, and inside another template. The row with 20000 open braces is not
    // valid JSON either, but it is refused for its depth, so the limit is checked before the text
    // is parsed.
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
        // Single replaces the open scenes when it succeeds, so it is the mode in which a failure
        // could lose the base scene. Additive could instead leave a half-built scene beside it.
        for (LoadSceneMode mode : {LoadSceneMode::Single, LoadSceneMode::Additive}) {
            LogCapture log;
            EXPECT_FALSE(SceneManager::LoadSceneNow("Bad", mode)) << c.message;
            // On a mismatch the first logged message is printed, with a check for an empty log so
            // that the failure output does not index into nothing.
            EXPECT_TRUE(log.Contains(LogType::Error, c.message)) << (log.Entries().empty() ? "" : log.Entries()[0].message);
            EXPECT_EQ(SceneManager::sceneCount(), 1);
            EXPECT_EQ(SceneManager::GetActiveScene(), base);
            EXPECT_FALSE(SceneManager::GetSceneByName("Bad").IsValid());
            EXPECT_EQ(base.rootCount(), 1);
            // Counts the objects the engine owns and not just those in scenes, so it also finds
            // objects that no scene holds any more.
            EXPECT_EQ(ObjectModel::Get().owned.size(), live) << c.message;
        }
    }
}

}  // namespace
}  // namespace qm::assettest

namespace qm::assettest {
namespace {

// Odd and malformed file texts through the loader: the message of a refused
// file, or what a file that loads builds, down to the values of its fields.

std::string Num(double v) {
    // Seventeen significant digits tell any two doubles apart, so a float of 0.1 appears as
    // 0.10000000149011612 and negative zero as -0. The longest result has 24 characters, which
    // fits the buffer.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string Vec(const Vector3& v) { return "(" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + ")"; }

// A missing object is written as the word null, so it differs from an object whose name is empty.
// One scene row shows both: in A,A,,[A,null,] the empty place is a set anchor and null is an empty
// list element.
std::string Named(const Object* o) { return o ? o->name() : "null"; }

// Writes speed, the number of the size and then the inner tunings in nested braces. For example
// {1,0,{2,1,{0,0}},{0,0}} has speed 1 and two inner entries, the first with speed 2, size Large
// and one default entry of its own.
std::string Described(const Tuning& t) {
    std::string s = "{" + Num(t.speed) + "," + std::to_string(static_cast<int>(t.size));
    for (const Tuning& i : t.inner) s += "," + Described(i);
    return s + "}";
}

// Writes the keys in the order the curve holds them, each as time, value, incoming and outgoing
// tangent, so the text shows both the sorting and the tangents that were filled in.
std::string Described(const AnimationCurve& c) {
    std::string s = "[";
    for (const Keyframe& k : c.keys()) s += "(" + Num(k.time) + "," + Num(k.value) + "," + Num(k.inTangent) + "," + Num(k.outTangent) + ")";
    return s + "]";
}

// One object and what is below it, on one line.
std::string Described(GameObject* g) {
    // The expected strings in the tables are tied to this format: name, tag, layer, on or off,
    // position, angles and scale, then the known components, then the children in brackets. A
    // field added here changes the expected text of the rows that build such an object.
    Transform* t = g->transform();
    std::string s = g->name() + "<" + g->tag() + "," + std::to_string(g->layer()) + "," + (g->activeSelf() ? "on" : "off") + "," +
                    Vec(t->localPosition()) + "," + Vec(t->localEulerAngles()) + "," + Vec(t->localScale()) + ">";
    // Crate, Lid and Ramp are written in this fixed order, whatever their order on the object.
    // Components of other types do not appear in the text.
    if (auto* c = g->GetComponent<Crate>()) {
        s += " Crate{" + Num(c->mass) + "," + std::to_string(c->count) + "," + (c->fragile ? "fragile" : "-") + ",'" + c->label +
             "'," + std::to_string(static_cast<int>(c->size)) + "," + Vec(c->offset) + ",(" + Num(c->tint.r) + "," + Num(c->tint.g) +
             "," + Num(c->tint.b) + "," + Num(c->tint.a) + ")," + Described(c->tuning) + ",[";
        for (float w : c->weights) s += Num(w) + ",";
        s += "]," + Named(c->partner.Get()) + "," + Named(c->target.Get()) + "," + Named(c->anchor.Get()) + ",[";
        // A comma follows each element, the last one too, so an empty list is [] and a list with
        // one null is [null,].
        for (const auto& r : c->stack) s += Named(r.Get()) + ",";
        s += "]," + Named(c->settings.Get()) + "," + Named(c->prefab.Get()) + "}";
    }
    if (auto* l = g->GetComponent<Lid>()) s += " Lid{" + Num(l->mass) + "," + Named(l->owner.Get()) + "}";
    if (auto* r = g->GetComponent<Ramp>()) {
        s += " Ramp{" + Described(r->lift);
        for (const AnimationCurve& c : r->stages) s += "," + Described(c);
        s += "}";
    }
    if (t->childCount() > 0) {
        s += " [";
        // Calls itself for the children in their order below the parent, so a whole hierarchy ends
        // up on one line.
        for (int i = 0; i < t->childCount(); ++i) s += (i ? "; " : "") + Described(t->GetChild(i)->gameObject());
        s += "]";
    }
    return s;
}

// Fixture for the tables. SetUp writes the helper files that rows refer to, and each row then
// replaces one file named Edge and gets its result back as text through LoadScene or LoadData, or
// in the template test through its own loop.
class AssetTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() / ("qm-asset-texts-" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(_root);
        SetAssetRoot(_root.string());
        // Edge is the only scene in the list, and its file is written anew for each row. The list
        // has to be on disk before the reload below.
        Write("build-list.json", R"({"scenes": ["Scenes/Edge"]})");
        // Two has a Crate on its root and a Lid on its child Inner, which gives the rows a
        // component to override at each of the two levels.
        Write("Templates/Two.prefab.json", R"({"root": {"name": "Two", "components": [{"type": "Tests.Crate"}],
            "children": [{"name": "Inner", "components": [{"type": "Tests.Lid"}]}]}})");
        Write("Data/Plain.asset.json", R"({"type": "Tests.Settings", "fields": {"title": "plain"}})");
        BuildList::Reload();
        AssetLoader::Install();
    }
    void TearDown() override {
        AssetLoader::UnloadAll();
        SetAssetRoot("");
        BuildList::Reload();
        fs::remove_all(_root);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((_root / rel).parent_path());
        // Binary mode puts the bytes on disk exactly as given. Some rows depend on that, with
        // carriage returns, a byte order mark or bytes that are not valid UTF-8.
        std::ofstream(_root / rel, std::ios::binary) << text;
    }

    // The scene the text builds, one root a line, or the error it was refused with.
    std::string LoadScene(const std::string& text) {
        Write("Scenes/Edge.scene.json", text);
        // Counted before the load, so that a refused scene can be checked to have left as many
        // live objects as there were.
        const size_t live = ObjectModel::Get().owned.size();
        LogCapture log;
        // Additive keeps the scene that was already open, so the scene of this row can be removed
        // again at the end without leaving the engine empty.
        if (!SceneManager::LoadSceneNow("Edge", LoadSceneMode::Additive)) {
            EXPECT_EQ(ObjectModel::Get().owned.size(), live) << "a refused scene left objects behind";
            const std::string prefix = "Scene 'Edge' failed to load: ";
            // Only a message that starts with the prefix is taken, and the prefix is cut off, so
            // the tables hold just the loader's own text after the word error.
            for (const LogEntry& e : log.Entries())
                if (e.message.rfind(prefix, 0) == 0) return "error: " + e.message.substr(prefix.size());
            // A failure that was not logged gives a text that appears in no row, so the comparison
            // fails and does not pass unnoticed.
            return "error without a message";
        }
        Scene scene = SceneManager::GetSceneByName("Edge");
        std::string s;
        for (GameObject* g : scene.GetRootGameObjects()) s += Described(g) + "\n";
        // The scene is written out first and then removed at once. The next row loads a scene of
        // the same name, and the lookup by name must not find this one.
        ObjectModel::Get().UnloadNow(scene.handle);
        return s;
    }

    // A data asset's title, tuning and references, or its error.
    std::string LoadData(const std::string& text) {
        Write("Data/Edge.asset.json", text);
        // Emptied after writing, so the new text is read and not the asset cached for the row
        // before. Assets it refers to, such as Data/Plain, are loaded again as well.
        AssetLoader::UnloadAll();
        try {
            // A null result or an asset of another type becomes the text nothing, which is kept
            // apart from the errors that arrive as exceptions.
            auto* s = dynamic_cast<Settings*>(AssetLoader::Load("Data/Edge", Settings::StaticType()));
            if (!s) return "nothing";
            std::string out = "'" + s->title + "'," + Described(s->tuning) + "," + Named(s->next.Get()) + ",[";
            for (const auto& o : s->others) out += Named(o.Get()) + ",";
            return out + "]";
        } catch (const AssetFileException& e) {
            return std::string("error: ") + e.what();
        }
    }

    fs::path _root;
    EngineTestHost _host{HostOptions()};
};

std::string SceneText(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
// The text in front of the fields is 77 characters long, and the parser's column numbers in the
// table include it. In the row with mass 01 the 0 stands in column 86 and the 1 that breaks the
// number in column 87, so a change to this wrapper or to SceneText moves such numbers.
std::string WithCrate(const std::string& fields) {
    return SceneText(R"({"name": "C", "components": [{"type": "Tests.Crate", "fields": {)" + fields + "}}]}");
}

// The outcome is either the description of what was built or a text that starts with the word
// error, so one comparison serves both kinds of row.
struct Case {
    std::string text;
    std::string outcome;
};

// QM_PRINT_OUTCOMES=1 prints each outcome as a C++ string literal, for the tables below.
void Check(const Case& c, const std::string& got) {
    // Printing depends only on the variable being set, whatever its value, and happens for rows
    // that match as well, so a whole table can be printed in one run.
    if (std::getenv("QM_PRINT_OUTCOMES")) {
        std::string literal;
        // Bytes are read as unsigned. A signed char from 0x80 upwards would be negative and would
        // be formatted as a long octal number instead of three digits.
        for (unsigned char ch : got) {
            char buf[8];
            if (ch == '"' || ch == '\\') std::snprintf(buf, sizeof buf, "\\%c", ch);
            else if (ch < 0x20 || ch >= 0x7f) std::snprintf(buf, sizeof buf, "\\%03o", ch);
            else std::snprintf(buf, sizeof buf, "%c", ch);
            literal += buf;
        }
        std::printf("OUTCOME \"%s\"\n", literal.c_str());
    }
    // The input text is added to the failure output, since the rows carry no names by which to
    // find them.
    EXPECT_EQ(got, c.outcome) << c.text;
}

// Many rows pin down which error wins or which value counts. Fields are taken in the sorted order
// of their keys and not in file order: in both Transform rows with angles of 90 and a zero
// rotation, localRotation comes after localEulerAngles and the object ends up unrotated. A
// repeated key keeps its last value.
TEST_F(AssetTextTest, ScenesLoadOrFailAsBefore) {
    // Used as an object name and as a type name, to show that a name of 20000 characters goes into
    // the error message uncut.
    const std::string longName(20000, 'n');
    // Longer than what a message quotes of a wrong value, so the row that puts it into count ends
    // in three dots. In the label row the same text must arrive complete, which shows that only
    // the message is shortened.
    const std::string longText(70, 't');
    // The nesting rows sit around the limit of 256. The text around the weights value opens 6
    // levels, so 250 brackets make exactly 256 and reach the field check, while 252 make 258 and
    // are refused. Brackets inside strings are not counted. The texts with json.exception in them
    // come from the JSON library, so a change of its wording shows up here.
    const Case cases[] = {
        // Not JSON.
        {"", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"{\"objects\": [", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 14: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {R"({"objects": [{"name": "A)", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 25: syntax error while parsing value - invalid string: missing closing quote; last read: '\"A'"},
        {R"({"objects": []} x)", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 17: syntax error while parsing value - invalid literal; last read: '\"objects\": []} x'; expected end of input"},
        {R"({"objects": []}{})", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 16: syntax error while parsing value - unexpected '{'; expected end of input"},
        {R"({"objects": [] /* c */})", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 16: syntax error while parsing object - invalid literal; last read: '\"objects\": [] /'; expected '}'"},
        {R"({"objects": [}])", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 14: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {R"({"objects": [{"name": 'A'}]})", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 23: syntax error while parsing value - invalid literal; last read: '\"name\": ''"},
        {R"({"objects": [{"name" "A"}]})", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 24: syntax error while parsing object separator - unexpected string literal; expected ':'"},
        {R"({"objects": [{"name": "A",}]})", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 27: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {R"({"objects": [{"name": "A"},]})", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 28: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
        {"{\"objects\": [{\"name\": \"\xff\"}]}", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 24: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\377'"},
        {"{\"objects\": [{\"name\": \"\xc3\"}]}", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 25: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\303\"'"},
        {"{\"objects\": [{\"name\": \"a\tb\"}]}", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 25: syntax error while parsing value - invalid string: control character U+0009 (HT) must be escaped to \\u0009 or \\t; last read: '\"a<U+0009>'"},
        {R"({"objects": [{"name": "\ud800"}]})", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 30: syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: '\"\\ud800\"'"},
        {R"({"objects": [{"name": "\x"}]})", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 25: syntax error while parsing value - invalid string: forbidden character after backslash; last read: '\"\\x'"},
        {R"({"objects": [{"name": "\u12"}]})", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 28: syntax error while parsing value - invalid string: '\\u' must be followed by 4 hex digits; last read: '\"\\u12\"'"},
        {WithCrate(R"("mass": 01)"), "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 87: syntax error while parsing object - unexpected number literal; expected '}'"},
        {WithCrate(R"("mass": +1)"), "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 86: syntax error while parsing value - invalid literal; last read: '\"mass\": +'"},
        {WithCrate(R"("mass": .5)"), "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 86: syntax error while parsing value - invalid literal; last read: '\"mass\": .'"},
        {WithCrate(R"("mass": 1.)"), "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 88: syntax error while parsing value - invalid number; expected digit after '.'; last read: '1.}'"},
        {WithCrate(R"("mass": -)"), "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 87: syntax error while parsing value - invalid number; expected digit after '-'; last read: '-}'"},
        {WithCrate(R"("mass": 1e)"), "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 88: syntax error while parsing value - invalid number; expected '+', '-', or digit after exponent; last read: '1e}'"},
        {WithCrate(R"("mass": NaN)"), "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 86: syntax error while parsing value - invalid literal; last read: '\"mass\": N'"},
        {WithCrate(R"("mass": Infinity)"), "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 86: syntax error while parsing value - invalid literal; last read: '\"mass\": I'"},
        {WithCrate(R"("mass": tru)"), "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 89: syntax error while parsing value - invalid literal; last read: '\"mass\": tru}'"},
        {WithCrate(R"("mass": 1e400)"), "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {WithCrate(R"("mass": -1e400)"), "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '-1e400'"},
        {WithCrate(R"("mass": 1)") + "\n\n  x", "error: Scenes/Edge.scene.json: not valid JSON: [json.exception.parse_error.101] parse error at line 3, column 3: syntax error while parsing value - invalid literal; last read: '1}}]}]}<U+000A><U+000A>  x'; expected end of input"},
        // Nesting: counted over the whole text, before the parse reports anything.
        {R"({"objects": [{"components": [{"type": "Tests.Crate", "fields": {"weights": )" + std::string(250, '[') +
             std::string(250, ']') + "}}]}]}", "error: Scenes/Edge.scene.json: GameObject: Crate.weights[0]: expected a number, got [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[..."},
        {R"({"objects": [{"components": [{"type": "Tests.Crate", "fields": {"weights": )" + std::string(252, '[') +
             std::string(252, ']') + "}}]}]}", "error: Scenes/Edge.scene.json: nested deeper than 256 levels"},
        {R"({"objects": [}, )" + std::string(300, '['), "error: Scenes/Edge.scene.json: nested deeper than 256 levels"},
        {R"({"objects": [{"name": "[[[[", "tag": "]]]]"}, )" + std::string(257, '{'), "error: Scenes/Edge.scene.json: nested deeper than 256 levels"},
        // Text forms that load.
        {"\xEF\xBB\xBF{\"objects\": [{\"name\": \"Bom\"}]}", "Bom<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>\012"},
        {" \r\n\t{\"objects\":\r\n[ {\"name\"\t:\"Spaced\" } ] }\n ", "Spaced<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>\012"},
        {R"({"objects": [{"name": "\u00e9\n\"\\\/\b\f\r\t\ud83d\ude00\u0041"}]})", "\303\251\012\"\\/\010\014\015\011\360\237\230\200A<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>\012"},
        {"{\"objects\": [{\"name\": \"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}]}", "\303\251\342\202\254\360\237\230\200<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>\012"},
        {WithCrate(R"("mass": -0, "count": -0, "offset": [1E+2, 1e-2, -0.0], "weights": [1e-400, 1e-40, 0.1, 3.4028234663852886e38])"), "C<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Crate{0,0,-,'',0,(100,0.0099999997764825821,-0),(0,0,0,0),{0,0},[0,9.9999461011147596e-41,0.10000000149011612,3.4028234663852886e+38,],null,null,null,[],null,null}\012"},
        {WithCrate(R"("mass": 1e39)"), "error: Scenes/Edge.scene.json: C: Crate.mass: number out of range for a float: 1e+39"},
        {WithCrate(R"("weights": [1, 2, -3.5e38])"), "error: Scenes/Edge.scene.json: C: Crate.weights[2]: number out of range for a float: -3.5e+38"},
        {WithCrate(R"("count": 2147483647)"), "C<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Crate{1,2147483647,-,'',0,(0,0,0),(0,0,0,0),{0,0},[],null,null,null,[],null,null}\012"},
        {WithCrate(R"("count": 3000000000)"), "error: Scenes/Edge.scene.json: C: Crate.count: integer out of range: 3000000000"},
        {WithCrate(R"("count": -2147483649)"), "error: Scenes/Edge.scene.json: C: Crate.count: integer out of range: -2147483649"},
        {WithCrate(R"("count": -9223372036854775809)"), "error: Scenes/Edge.scene.json: C: Crate.count: expected an integer, got -9.223372036854776e+18"},
        {WithCrate(R"("count": 18446744073709551616)"), "error: Scenes/Edge.scene.json: C: Crate.count: expected an integer, got 1.8446744073709552e+19"},
        {WithCrate(R"("count": 1.0)"), "error: Scenes/Edge.scene.json: C: Crate.count: expected an integer, got 1.0"},
        {WithCrate(R"("count": "\u0000)" + longText + "\""), "error: Scenes/Edge.scene.json: C: Crate.count: expected an integer, got \"\\u0000tttttttttttttttttttttttttttttttttttttttttttttttttt..."},
        {WithCrate(R"("label": ")" + longText + R"(\u00e9", "fragile": true)"), "C<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Crate{1,0,fragile,'" + longText + "\303\251',0,(0,0,0),(0,0,0,0),{0,0},[],null,null,null,[],null,null}\012"},
        // Duplicate keys: the last one counts, in the place of its key.
        {R"({"objects": [{"name": "A", "name": "B", "layer": 3, "layer": 4}]})", "B<Untagged,4,on,(0,0,0),(0,0,0),(1,1,1)>\012"},
        {R"({"objects": 5, "objects": [{"name": "Second"}]})", "Second<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>\012"},
        {R"({"objects": [{"name": "First"}], "objects": 5})", "error: Scenes/Edge.scene.json: a scene needs an \"objects\" array"},
        {WithCrate(R"("mass": 1, "mass": 2, "label": "a", "label": "b")"), "C<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Crate{2,0,-,'b',0,(0,0,0),(0,0,0,0),{0,0},[],null,null,null,[],null,null}\012"},
        {R"({"objects": [{"id": 1, "id": 2, "name": "A"}, {"id": 1, "name": "B"}]})", "A<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>\012B<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>\012"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Tests.Nope", "type": "Tests.Lid"}]}]})", "A<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Lid{0,null}\012"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Tests.Crate", "fields": {"mass": 2}, "fields": 3}]}]})", "error: Scenes/Edge.scene.json: A: Tests.Crate: \"fields\" must be an object"},
        // Which of two faults is reported: keys in sorted order, structure before values.
        {R"({"objects": [{"zeta": 1, "alpha": 2}]})", "error: Scenes/Edge.scene.json: #0: unknown key \"alpha\""},
        {R"({"objects": [{"": 1}]})", "error: Scenes/Edge.scene.json: #0: unknown key \"\""},
        {WithCrate(R"("zz": 1, "mass": "x")"), "error: Scenes/Edge.scene.json: C: Crate.mass: expected a number, got \"x\""},
        {WithCrate(R"("label": 3, "count": "x")"), "error: Scenes/Edge.scene.json: C: Crate.count: expected an integer, got \"x\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Tests.Crate", "fields": {"mass": "x"}}]}, {"layer": 99}]})", "error: Scenes/Edge.scene.json: #1: \"layer\" must be an integer from 0 to 31"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Transform", "fields": {"aaa": 1, "localScale": [1]}}]}]})", "error: Scenes/Edge.scene.json: A: Transform.localScale: expected an array of 3 numbers, got [1]"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Transform", "fields": {"localRotation": [0, 0, 0, 1],
             "localEulerAngles": [0, 90, 0], "localPosition": [1, 2, 3], "localScale": [2, 2, 2]}}]}]})", "A<Untagged,0,on,(1,2,3),(0,0,0),(2,2,2)>\012"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Transform", "fields": {"localEulerAngles": [0, 90, 0],
             "localRotation": [0, 0, 0, 1]}}]}]})", "A<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>\012"},
        // Values of the wrong kind.
        {R"({"objects": {}})", "error: Scenes/Edge.scene.json: a scene needs an \"objects\" array"},
        {R"({"objects": [3]})", "error: Scenes/Edge.scene.json: #0: an object must be a JSON object"},
        {R"({"objects": [{"components": {}}]})", "error: Scenes/Edge.scene.json: #0: \"components\" must be an array"},
        {R"({"objects": [{"components": [5]}]})", "error: Scenes/Edge.scene.json: #0: a component must be a JSON object"},
        {R"({"objects": [{"children": 5}]})", "error: Scenes/Edge.scene.json: #0: \"children\" must be an array"},
        {R"({"objects": [{"layer": 1.5}]})", "error: Scenes/Edge.scene.json: #0: \"layer\" must be an integer from 0 to 31"},
        {R"({"objects": [{"layer": "1"}]})", "error: Scenes/Edge.scene.json: #0: \"layer\" must be an integer from 0 to 31"},
        {R"({"objects": [{"layer": 18446744073709551615}]})", "error: Scenes/Edge.scene.json: #0: \"layer\" must be an integer from 0 to 31"},
        {R"({"objects": [{"layer": -0, "name": "Z"}]})", "Z<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>\012"},
        {R"({"objects": [{"id": 1.0}]})", "error: Scenes/Edge.scene.json: #0: \"id\" must be an integer"},
        {R"({"objects": [{"id": 18446744073709551615}]})", "error: Scenes/Edge.scene.json: #0: \"id\" must not be negative"},
        {R"({"objects": [{"id": 9223372036854775807, "name": "Max"}]})", "Max<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>\012"},
        {R"({"objects": [{"tag": 5}]})", "error: Scenes/Edge.scene.json: #0: \"tag\" must be a string"},
        {R"({"objects": [{"active": "true"}]})", "error: Scenes/Edge.scene.json: #0: \"active\" must be true or false"},
        {R"({"objects": [{"template": 5}]})", "error: Scenes/Edge.scene.json: #0: \"template\" must be a string"},
        {R"({"objects": [{"template": "Templates/Two", "overrides": 5}]})", "error: Scenes/Edge.scene.json: #0: \"overrides\" must be an array"},
        {R"({"objects": [{"template": "Templates/Two", "overrides": [{"path": 5, "component": "Tests.Crate"}]}]})", "error: Scenes/Edge.scene.json: #0: override: \"path\" must be a string"},
        {R"({"objects": [{"template": "Templates/Two", "overrides": [{"component": "Tests.Crate", "fields": null}]}]})", "error: Scenes/Edge.scene.json: #0: Tests.Crate: \"fields\" must be an object"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Tests.Crate", "fields": null}]}]})", "error: Scenes/Edge.scene.json: A: Tests.Crate: \"fields\" must be an object"},
        {WithCrate(R"("fragile": 1)"), "error: Scenes/Edge.scene.json: C: Crate.fragile: expected true or false, got 1"},
        {WithCrate(R"("size": 1)"), "error: Scenes/Edge.scene.json: C: Crate.size: expected a name of Tests.Size, got 1"},
        {WithCrate(R"("size": "large")"), "error: Scenes/Edge.scene.json: C: Crate.size: no value named \"large\" in Tests.Size"},
        {WithCrate(R"("offset": [1, 2])"), "error: Scenes/Edge.scene.json: C: Crate.offset: expected an array of 3 numbers, got [1,2]"},
        {WithCrate(R"("offset": [1, "2", 3])"), "error: Scenes/Edge.scene.json: C: Crate.offset[1]: expected a number, got \"2\""},
        {WithCrate(R"("tint": [1, 0.5, 0.25, 0.125, 1])"), "error: Scenes/Edge.scene.json: C: Crate.tint: expected an array of 4 (or 3) numbers, got [1,0.5,0.25,0.125,1]"},
        {WithCrate(R"("tuning": 5)"), "error: Scenes/Edge.scene.json: C: Crate.tuning: expected an object of fields, got 5"},
        {WithCrate(R"("tuning": {"nope": 1})"), "error: Scenes/Edge.scene.json: C: Crate.tuning.nope: unknown field of Tests.Tuning"},
        {WithCrate(R"("tuning": {"speed": 1, "inner": [{"speed": 2, "size": "Large", "inner": [{}]}, {}]})"), "C<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Crate{1,0,-,'',0,(0,0,0),(0,0,0,0),{1,0,{2,1,{0,0}},{0,0}},[],null,null,null,[],null,null}\012"},
        {WithCrate(R"("weights": {"0": 1})"), "error: Scenes/Edge.scene.json: C: Crate.weights: expected an array, got {\"0\":1}"},
        // Long strings.
        {R"({"objects": [{"name": ")" + longName + R"(", "layer": 40}]})", "error: Scenes/Edge.scene.json: " + longName + ": \"layer\" must be an integer from 0 to 31"},
        {R"({"objects": [{"components": [{"type": ")" + longName + R"("}]}]})", "error: Scenes/Edge.scene.json: GameObject: " + longName + ": unknown type " + longName},
        // Unknown types and references.
        {R"({"objects": [{"name": "A", "components": [{"type": "Tests.Nope"}]}]})", "error: Scenes/Edge.scene.json: A: Tests.Nope: unknown type Tests.Nope"},
        {R"({"objects": [{"template": "Templates/Two", "overrides": [{"component": "Tests.Nope"}]}]})", "error: Scenes/Edge.scene.json: Two: Tests.Nope: unknown type Tests.Nope"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Tests.Lid", "id": 2}]},
             {"name": "B", "components": [{"type": "Tests.Crate", "fields": {"partner": {"ref": 2}, "target": {"ref": 1},
             "anchor": {"ref": 1}, "stack": [{"ref": 2}, null], "settings": {"asset": "Data/Plain"},
             "prefab": {"asset": "Templates/Two"}}}]}]})", "A<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Lid{0,null}\012B<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Crate{1,0,-,'',0,(0,0,0),(0,0,0,0),{0,0},[],A,A,,[A,null,],Plain,Two}\012"},
        {R"({"objects": [{"id": 1, "template": "Templates/Two", "name": "T"}, {"name": "B", "components": [{"type": "Tests.Crate",
             "fields": {"partner": {"ref": 1, "path": "Inner"}, "target": {"path": "Inner", "ref": 1}}}]}]})", "T<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Crate{1,0,-,'',0,(0,0,0),(0,0,0,0),{0,0},[],null,null,null,[],null,null} [Inner<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Lid{0,null}]\012B<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Crate{1,0,-,'',0,(0,0,0),(0,0,0,0),{0,0},[],Inner,Inner,null,[],null,null}\012"},
        {WithCrate(R"("partner": {"ref": 1.5})"), "error: Scenes/Edge.scene.json: C: Crate.partner: \"ref\" must be an integer id"},
        {WithCrate(R"("partner": {"ref": 18446744073709551615})"), "error: Scenes/Edge.scene.json: C: Crate.partner: unknown id 18446744073709551615"},
        {WithCrate(R"("partner": {"ref": 1, "extra": 1})"), "error: Scenes/Edge.scene.json: C: Crate.partner: unknown key \"extra\" in a reference"},
        {WithCrate(R"("partner": {"asset": 5})"), "error: Scenes/Edge.scene.json: C: Crate.partner: \"asset\" must be a path"},
        {WithCrate(R"("settings": {"asset": "Data/Plain", "x": 1})"), "error: Scenes/Edge.scene.json: C: Crate.settings: expected {\"ref\": id}, {\"asset\": path} or null, got {\"asset\":\"Data/Plain\",\"x\":1}"},
        {WithCrate(R"("target": {"ref": 7, "path": 5})"), "error: Scenes/Edge.scene.json: C: Crate.target: unknown id 7"},
        {R"({"objects": [{"id": 7, "name": "A", "components": [{"type": "Tests.Crate", "fields": {"target": {"ref": 7, "path": 5}}}]}]})", "error: Scenes/Edge.scene.json: A: Crate.target: \"path\" must be a string"},
        {R"({"objects": [{"id": 7, "name": "A", "components": [{"type": "Tests.Crate", "fields": {"target": {"ref": 7, "path": "No/Thing"}}}]}]})", "error: Scenes/Edge.scene.json: A: Crate.target: no object \"No/Thing\" below object 7"},
        {WithCrate(R"("partner": [1])"), "error: Scenes/Edge.scene.json: C: Crate.partner: expected {\"ref\": id}, {\"asset\": path} or null, got [1]"},
        // Curves.
        {R"({"objects": [{"name": "R", "components": [{"type": "Tests.Ramp", "fields": {"lift": {"keys": [[1, 2], [0, 1, 3, 4]]},
             "stages": [{"keys": [{"value": 1, "time": 2, "time": 3}]}, {"keys": []}]}}]}]})", "R<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Ramp{[(0,1,3,4)(1,2,0,0)],[(3,1,0,0)],[]}\012"},
        {R"({"objects": [{"name": "R", "components": [{"type": "Tests.Ramp", "fields": {"lift": {"keys": [], "x": 1}}}]}]})", "error: Scenes/Edge.scene.json: R: Ramp.lift: expected a curve {\"keys\": [...]}, got {\"keys\":[],\"x\":1}"},
        {R"({"objects": [{"name": "R", "components": [{"type": "Tests.Ramp", "fields": {"lift": {"keys": [{"time": 0}]}}}]}]})", "error: Scenes/Edge.scene.json: R: Ramp.lift.keys[0]: a key needs \"time\" and \"value\""},
        {R"({"objects": [{"name": "R", "components": [{"type": "Tests.Ramp", "fields": {"lift": {"keys": [{"time": 0, "slope": 1}]}}}]}]})", "error: Scenes/Edge.scene.json: R: Ramp.lift.keys[0]: unknown key field \"slope\""},
        {R"({"objects": [{"name": "R", "components": [{"type": "Tests.Ramp", "fields": {"lift": {"keys": [[0, "a"]]}}}]}]})", "error: Scenes/Edge.scene.json: R: Ramp.lift.keys[0][1]: expected a number, got \"a\""},
        {R"({"objects": [{"name": "R", "components": [{"type": "Tests.Ramp", "fields": {"lift": {"keys": [5]}}}]}]})", "error: Scenes/Edge.scene.json: R: Ramp.lift.keys[0]: a key is an array or an object, got 5"},
        {R"({"objects": [{"name": "R", "components": [{"type": "Tests.Ramp", "fields": {"lift": 5}}]}]})", "error: Scenes/Edge.scene.json: R: Ramp.lift: expected a curve {\"keys\": [...]}, got 5"},
        {R"({"objects": [{"name": "R", "components": [{"type": "Tests.Ramp", "fields": {"lift": {"keys": 5}}}]}]})", "error: Scenes/Edge.scene.json: R: Ramp.lift: expected a curve {\"keys\": [...]}, got {\"keys\":5}"},
        // Templates: instances, overrides, nesting.
        {R"({"objects": [{"template": "Templates/Two", "name": "T", "layer": 2, "tag": "Player", "active": false,
             "overrides": [{"component": "Tests.Crate", "fields": {"mass": 4}}, {"path": "Inner", "component": "Tests.Lid",
             "fields": {"mass": 0.25}}, {"path": "Inner", "component": "Transform", "fields": {"localPosition": [0, 1, 0]}}],
             "children": [{"name": "Extra", "children": [{"template": "Templates/Two"}]}]}]})", "T<Player,2,off,(0,0,0),(0,0,0),(1,1,1)> Crate{4,0,-,'',0,(0,0,0),(0,0,0,0),{0,0},[],null,null,null,[],null,null} [Inner<Untagged,0,on,(0,1,0),(0,0,0),(1,1,1)> Lid{0.25,null}; Extra<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> [Two<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Crate{1,0,-,'',0,(0,0,0),(0,0,0,0),{0,0},[],null,null,null,[],null,null} [Inner<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Lid{0,null}]]]\012"},
    };
    // The number rows show two limits for count. 3000000000 fits 64 bits but not 32 and is out of
    // range, while a value beyond 64 bits has already become a floating-point number and is
    // refused as not being an integer. For floats, 3.4028234663852886e38 is still accepted and
    // 1e39 is not, and 1e-400 becomes 0.
    for (const Case& c : cases) Check(c, LoadScene(c.text));
}

TEST_F(AssetTextTest, DataAssetsLoadOrFailAsBefore) {
    // The nesting limit is the same as for scenes, but only 2 levels lie around the tuning value
    // here: 254 brackets make 256 and reach the field check, 255 make 257 and are refused. The row
    // with a number as title and an enabled key reports enabled, as it sorts before title.
    const Case cases[] = {
        {R"({"type": "Tests.Settings", "fields": {"title": "a", "title": "b"}})", "'b',{0,0},null,[]"},
        {R"({"fields": {"title": "x"}, "type": "Tests.Crate", "type": "Tests.Settings"})", "'x',{0,0},null,[]"},
        {R"({"type": "Tests.Settings", "fields": {"title": "\u00e9", "tuning": {"speed": 0.1, "inner": [{"speed": 1e-3}]},
             "next": {"asset": "Data/Plain"}, "others": [{"asset": "Data/Plain"}, null]}})", "'\303\251',{0.10000000149011612,0,{0.0010000000474974513,0}},Plain,[Plain,null,]"},
        {R"({"type": "Tests.Settings", "fields": {"next": {"asset": "Data/Plain", "x": 1}}})", "error: Data/Edge.asset.json: Settings.next: a data asset refers only to assets: {\"asset\": path} or null, got {\"asset\":\"Data/Plain\",\"x\":1}"},
        {R"({"type": "Tests.Settings", "fields": {"next": {"asset": 5}}})", "error: Data/Edge.asset.json: Settings.next: a data asset refers only to assets: {\"asset\": path} or null, got {\"asset\":5}"},
        {R"({"type": "Tests.Settings", "fields": {"others": [{"asset": "Data/Nothing"}]}})", "error: Data/Edge.asset.json: Settings.others[0]: no asset Data/Nothing of type Tests.Settings"},
        {R"({"type": "Tests.Settings", "fields": {"title": 4, "enabled": 1}})", "error: Data/Edge.asset.json: Settings.enabled: unknown field of Tests.Settings"},
        {R"({"type": "Tests.Settings", "fields": {"zz": 4, "title": 4}})", "error: Data/Edge.asset.json: Settings.title: expected a string, got 4"},
        {R"({"type": "Tests.Settings", "fields": {"title": "x"}, "extra": 1})", "error: Data/Edge.asset.json: unknown key \"extra\""},
        {R"({"type": 5})", "error: Data/Edge.asset.json: \"type\" must be a string"},
        {R"({"type": "Tests.Settings", "fields": {"title": "x")", "error: Data/Edge.asset.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 51: syntax error while parsing object - unexpected end of input; expected '}'"},
        {R"({"type": "Tests.Settings", "fields": {"tuning": )" + std::string(255, '[') + std::string(255, ']') + "}}", "error: Data/Edge.asset.json: nested deeper than 256 levels"},
        {R"({"type": "Tests.Settings", "fields": {"tuning": )" + std::string(254, '[') + std::string(254, ']') + "}}", "error: Data/Edge.asset.json: Settings.tuning: expected an object of fields, got [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[..."},
    };
    for (const Case& c : cases) Check(c, LoadData(c.text));
}

// Loads the same kinds of text as a template. Errors in the structure name the root as #0, since
// its name is not in use yet at that stage, while errors found during building use names such as
// Edge/Edge.
TEST_F(AssetTextTest, TemplatesLoadOrFailAsBefore) {
    // The row with the repeated root shows the default names: the root is called after its file,
    // Edge, and a child without a name is called GameObject.
    const Case cases[] = {
        {R"({"root": {"name": "T", "name": "U", "components": [{"type": "Tests.Crate", "fields": {"mass": 3}}]}})", "U<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> Crate{3,0,-,'',0,(0,0,0),(0,0,0,0),{0,0},[],null,null,null,[],null,null}"},
        {R"({"root": 5})", "error: Templates/Edge.prefab.json: #0: an object must be a JSON object"},
        {R"({"root": [], "root": {"children": [{}, {"name": "B"}]}})", "Edge<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)> [GameObject<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>; B<Untagged,0,on,(0,0,0),(0,0,0),(1,1,1)>]"},
        {R"({"root": {}, "extra": 1})", "error: Templates/Edge.prefab.json: unknown key \"extra\""},
        {R"({"root": {"id": 1, "components": [{"type": "Tests.Crate", "id": 1}]}})", "error: Templates/Edge.prefab.json: #0: Tests.Crate: duplicate id 1"},
        {R"({"root": {"children": [{"template": "Templates/Edge"}]}})", "error: Templates/Edge.prefab.json: Edge/Edge: template cycle: Templates/Edge contains itself"},
    };
    for (const Case& c : cases) {
        Write("Templates/Edge.prefab.json", c.text);
        // The cache is emptied after the file was replaced, otherwise a template built for the row
        // before would be returned for the same path.
        AssetLoader::UnloadAll();
        std::string got;
        try {
            auto* g = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Edge", GameObject::StaticType()));
            // Both ways out of the try block leave their result in the same variable, so the
            // comparison stands once, after the block, for built templates and errors alike.
            got = g ? Described(g) : "nothing";
        } catch (const AssetFileException& e) {
            got = std::string("error: ") + e.what();
        }
        Check(c, got);
    }
}

}  // namespace
}  // namespace qm::assettest

// The file texts name types such as Tests.Crate, Tests.Lid and Tests.Settings. They have to be
// registered before a test loads such a file, or the loader would refuse them as unknown types.
QM_MODULE(engine_assets_tests) { assettest::RegisterAssetTestTypes(); }
