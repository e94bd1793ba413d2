/*
 * Checks how the singleton bases pick, create, load and release their one instance. Hand-placed
 * components register themselves in Awake, automatic ones are created on first access, and
 * settings and data objects are read from assets under the test data folder. The small classes at
 * the top supply one case for each base, and two helper behaviours ask for an instance at awkward
 * moments: during another component's Awake and during teardown. Because Object::Destroy works at
 * the end of a frame, tests step the world before they expect an object or its slot to be gone.
 */
#include "RuntimeTestSupport.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/SceneManager.h"
#include "framework/runtime/Singletons.h"

namespace qm::runtime_test {

class HandPlaced : public SingletonBehaviour<HandPlaced> {
    QM_OBJECT(HandPlaced, SingletonBehaviour<HandPlaced>)
public:
    std::string label;
    bool won = false;

protected:
    void Awake() override {
        // The base has to run first, as it registers the instance. The next line then sees either
        // this object or the earlier winner, so won stays false on a duplicate.
        SingletonBehaviour<HandPlaced>::Awake();
        won = Instance() == this;
    }
};

class AutoManager : public AutoSingletonBehaviour<AutoManager> {
    QM_OBJECT(AutoManager, AutoSingletonBehaviour<AutoManager>)
};

class PooledThing : public AutoSingletonPrefab<PooledThing> {
    QM_OBJECT(PooledThing, AutoSingletonPrefab<PooledThing>)
public:
    // The default of 0 differs from the 3 expected in the test, so the value can only have come
    // from the template.
    int size = 0;
};

class SoundManagerSettings : public ProjectSettingsObject<SoundManagerSettings> {
    QM_OBJECT(SoundManagerSettings, ProjectSettingsObject<SoundManagerSettings>)
public:
    // The default differs from the 0.25 expected below, which proves that the asset was read.
    float volume = 1;
};

// Has no asset in the test data and covers the failed load.
class MissingProjectSettings : public ProjectSettingsObject<MissingProjectSettings> {
    QM_OBJECT(MissingProjectSettings, ProjectSettingsObject<MissingProjectSettings>)
};

class GameConfig : public ScriptableObjectSingleton<GameConfig> {
    QM_OBJECT(GameConfig, ScriptableObjectSingleton<GameConfig>)
public:
    int lives = 0;
};

class Plainly : public Singleton<Plainly> {
    // The constructor is private, so the base needs friendship to create the one instance.
    friend class Singleton<Plainly>;
    Plainly() { ++made; }

public:
    // Counts constructor runs, which shows whether a second access built another object.
    static inline int made = 0;
};

// Looks for the hand-placed instance when it wakes.
class Seeker : public ScriptBehaviour {
    QM_OBJECT(Seeker, ScriptBehaviour)
public:
    // Static, so the test can read what was found without keeping a pointer to the seeker.
    static inline HandPlaced* found = nullptr;

protected:
    void Awake() override { found = HandPlaced::FindInstance(); }
};

// Reaches for the auto singleton while the world is being torn down.
class LateCaller : public ScriptBehaviour {
    QM_OBJECT(LateCaller, ScriptBehaviour)
protected:
    // Only the call matters; the test checks afterwards that it left no instance behind.
    void OnDestroy() override { AutoManager::Instance(); }
};

QM_REGISTER(HandPlaced) { t.Name("HandPlaced").Namespace("RuntimeTests"); }
QM_REGISTER(AutoManager) { t.Name("AutoManager").Namespace("RuntimeTests"); }
// Registering the member under a name makes it a field that asset data can fill.
QM_REGISTER(PooledThing) { t.Name("PooledThing").Namespace("RuntimeTests").Field<&PooledThing::size>("size"); }
QM_REGISTER(SoundManagerSettings) {
    t.Name("SoundManagerSettings").Namespace("RuntimeTests").Field<&SoundManagerSettings::volume>("volume");
}
QM_REGISTER(MissingProjectSettings) { t.Name("MissingProjectSettings").Namespace("RuntimeTests"); }
QM_REGISTER(GameConfig) { t.Name("GameConfig").Namespace("RuntimeTests").Field<&GameConfig::lives>("lives"); }
QM_REGISTER(Seeker) { t.Name("Seeker").Namespace("RuntimeTests"); }
QM_REGISTER(LateCaller) { t.Name("LateCaller").Namespace("RuntimeTests"); }

class SingletonTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterTypes();
        SetAssetRoot(std::string(QM_SOURCE_DIR) + "/tests/framework/runtime/data");
    }
    void TearDown() override { SetAssetRoot(""); }
    // The results are not used; the calls make the types known before their assets are loaded.
    static void RegisterTypes() {
        TypeOf<PooledThing>();
        TypeOf<SoundManagerSettings>();
        TypeOf<GameConfig>();
    }
    static int ObjectsNamed(const std::string& name) {
        int n = 0;
        // The true argument includes inactive objects, and each match adds 1 through the
        // conversion from bool.
        for (GameObject* g : Object::FindObjectsByType<GameObject>(true)) n += g->name() == name;
        return n;
    }
};

TEST_F(SingletonTest, TheFirstHandPlacedInstanceWinsAndADuplicateRemovesItselfSilently) {
    LogCapture log;
    auto* first = GameObject::Create("First")->AddComponent<HandPlaced>();
    // Awake runs inside AddComponent, so the first object already holds the slot when this one
    // wakes.
    auto* second = GameObject::Create("Second")->AddComponent<HandPlaced>();
    EXPECT_EQ(HandPlaced::Instance(), first);
    EXPECT_TRUE(first->won);
    EXPECT_FALSE(second->won);
    // Until this step the duplicate still exists; its removal waits for the end of the frame.
    Step();
    EXPECT_EQ(ObjectsNamed("Second"), 0) << "gone at the end of the frame";
    EXPECT_EQ(HandPlaced::Instance(), first);
    EXPECT_TRUE(log.Entries().empty());

    auto* inactive = GameObject::Create("Sleeping");
    inactive->SetActive(false);
    // Awake does not run on an inactive object, so this component stays unregistered and does not
    // compete for the slot.
    auto* waiting = inactive->AddComponent<HandPlaced>();
    Object::Destroy(first);
    Step();
    EXPECT_FALSE(HandPlaced::HasInstance());
    EXPECT_EQ(HandPlaced::Instance(), nullptr);
    auto* third = GameObject::Create("Third")->AddComponent<HandPlaced>();
    Object::Destroy(third);  // leaves the slot once it is gone
    // Destroy is deferred, so the instance remains available for the rest of the frame.
    EXPECT_EQ(HandPlaced::Instance(), third);
    Step();
    EXPECT_EQ(HandPlaced::FindInstance(), nullptr) << "only active objects are adopted";
    inactive->SetActive(true);
    EXPECT_EQ(HandPlaced::Instance(), waiting) << "its own Awake registered it";
}

TEST_F(SingletonTest, FindInstanceAdoptsAnObjectThatHasNotWokenYet) {
    GameObject* go = GameObject::Create("Placed");
    // Holding the object inactive delays both Awake calls until both components are in place. They
    // then run in the order of adding, so the seeker asks before the other has registered itself.
    go->SetActive(false);
    go->AddComponent<Seeker>();
    auto* placed = go->AddComponent<HandPlaced>();
    go->SetActive(true);  // the seeker wakes first
    EXPECT_EQ(Seeker::found, placed);
    EXPECT_TRUE(placed->won) << "adopted before its own Awake, which then finds itself registered";
}

TEST_F(SingletonTest, AnAutoSingletonIsMadeOnceOnAnObjectTitledAfterItsType) {
    EXPECT_FALSE(AutoManager::HasInstance());
    AutoManager* made = AutoManager::Instance();
    ASSERT_NE(made, nullptr);
    // "RuntimeTests" and "AutoManager" are each split at their capitals and then joined with no
    // space between them.
    EXPECT_EQ(made->gameObject()->name(), "Runtime TestsAuto Manager");
    EXPECT_EQ(AutoManager::Instance(), made);
    EXPECT_EQ(ObjectsNamed("Runtime TestsAuto Manager"), 1);

    // A hand-made second one removes itself.
    auto* extra = GameObject::Create("Extra")->AddComponent<AutoManager>();
    Step();
    EXPECT_EQ(ObjectsNamed("Extra"), 0);
    EXPECT_EQ(AutoManager::Instance(), made);
    (void)extra;

    // Destroying the component alone takes its object and empties the slot.
    Object::Destroy(made);
    // Only the component was destroyed, so its object goes as a consequence; two frames leave time
    // for both.
    Step(2);
    EXPECT_FALSE(AutoManager::HasInstance());
    EXPECT_EQ(ObjectsNamed("Runtime TestsAuto Manager"), 0);
    // With the slot empty again, a fresh instance is made on a new object, so losing one is not
    // final.
    AutoManager::EnsureInstanceExists();
    EXPECT_TRUE(AutoManager::HasInstance());
    EXPECT_EQ(ObjectsNamed("Runtime TestsAuto Manager"), 1);
}

TEST_F(SingletonTest, AnAutoSingletonAskedForDuringShutdownLeavesNothingBehind) {
    {
        // The inner block ends this host's life, and with it the caller's, so OnDestroy asks for
        // the singleton in the middle of teardown.
        EngineTestHost world;
        GameObject::Create("Caller")->AddComponent<LateCaller>();
        world.Step();
    }
    EXPECT_EQ(AutoManager::Instance(), nullptr) << "nothing is made while the engine is not playing";
    EXPECT_FALSE(AutoManager::HasInstance());
}

TEST_F(SingletonTest, APrefabSingletonComesFromItsTemplate) {
    LogCapture log;
    PooledThing* thing = PooledThing::Instance();
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->size, 3);
    EXPECT_EQ(thing->gameObject()->name(), "Pooled Thing") << "without (Clone)";
    EXPECT_EQ(PooledThing::Instance(), thing);
    // The copy wakes inside Instantiate, finds the slot taken and logs its removal. It is still
    // valid on the next line, and the Ref turns false once the frame has destroyed it.
    Ref<GameObject> copy = dynamic_cast<GameObject*>(Object::Instantiate(thing->gameObject()));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(log.Contains(LogType::Log, "Destroying additional SingletonBehaviour: RuntimeTests.PooledThing"));
    Step();
    EXPECT_EQ(PooledThing::Instance(), thing);
    EXPECT_FALSE(copy);
}

TEST_F(SingletonTest, SettingsAssetsLoadFromTheirCategoryPath) {
    // The class name loses its "Settings" ending and is split at the capitals. For
    // MissingProjectSettings the whole "ProjectSettings" ending goes, leaving "Missing".
    EXPECT_EQ(SoundManagerSettings::CategoryName(), "Sound Manager");
    EXPECT_EQ(SoundManagerSettings::ResourcePath(), "Sound Manager Project Settings");
    // The resource path is the category name plus " Project Settings"; the asset path adds the
    // folder and the extension to it.
    EXPECT_EQ(SoundManagerSettings::AssetPath(), "Assets/Resources/Sound Manager Project Settings.asset");
    EXPECT_EQ(MissingProjectSettings::CategoryName(), "Missing");
    SoundManagerSettings* settings = SoundManagerSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->volume, 0.25f);
    EXPECT_EQ(SoundManagerSettings::Instance(), settings);

    LogCapture log;
    EXPECT_EQ(MissingProjectSettings::Instance(), nullptr);
    EXPECT_EQ(MissingProjectSettings::Instance(), nullptr);
    // A failed load is not remembered, so two accesses give two errors, and an asset that turns up
    // later could still be found.
    EXPECT_EQ(log.Count(LogType::Error), 2u) << "every access tries again";
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "Settings asset for MissingProjectSettings not found at: Missing Project Settings"));
}

TEST_F(SingletonTest, DataAndPlainSingletons) {
    GameConfig* config = GameConfig::Instance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->lives, 3);
    EXPECT_TRUE(GameConfig::HasInstance());

    // Resets the count but not the instance, which may already exist if the test is repeated in
    // one process.
    Plainly::made = 0;
    const bool before = Plainly::HasInstance();  // kept for the run once made
    Plainly& a = Plainly::Instance();
    EXPECT_EQ(&Plainly::Instance(), &a);
    EXPECT_TRUE(Plainly::HasInstance());
    // If the instance was there before, the constructor does not run again and the count stays 0;
    // otherwise the first access raises it to 1 and the second leaves it there.
    EXPECT_EQ(Plainly::made, before ? 0 : 1) << "made on the first access only";
}

}  // namespace qm::runtime_test
