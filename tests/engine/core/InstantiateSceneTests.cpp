/*
 * Tests the copying of objects and the loading and unloading of scenes through the journal that
 * the recorders and scene events write to. MakeHierarchy builds the object tree that the copy
 * tests clone. SceneTest installs a content loader that builds small scenes from a list of names,
 * and logs the scene events. A load or unload is requested first and takes effect at the end of a
 * host step, so the tests check before and after Step. The asynchronous tests add a component that
 * starts the load, and compare snapshots of its state between frames.
 */
#include "CoreTestSupport.h"
#include "engine/base/Exceptions.h"
#include "engine/core/AsyncOperation.h"

namespace qm::core_test {

using InstantiateTest = CoreTest;

// Template: Root [Recorder peer->Child's Recorder, target->outside, list->{own transform, outside}]
//           > Child [Recorder peer->Root's Recorder]
struct Hierarchy {
    GameObject* root;
    GameObject* child;
    Recorder* rootRec;
    Recorder* childRec;
};

// The recorders point at each other, into their own object and at outside, so a copy has to tell
// references within the tree from those leading out of it. outside must not be null: its transform
// is read here.
Hierarchy MakeHierarchy(GameObject* outside, bool asTemplate) {
    Hierarchy h;
    h.root = asTemplate ? GameObject::CreateTemplate("Root") : GameObject::Create("Root");
    h.child = asTemplate ? GameObject::CreateTemplate("Child") : GameObject::Create("Child");
    h.child->transform()->SetParent(h.root->transform());
    // Local, and set after SetParent, so the child ends up at this offset from the root.
    h.child->transform()->SetLocalPosition({1, 2, 3});
    h.child->SetTag("Hand");
    h.child->SetLayer(5);
    h.rootRec = h.root->AddComponent<Recorder>();
    h.childRec = h.child->AddComponent<Recorder>();
    h.rootRec->label = "root";
    h.childRec->label = "child";
    h.rootRec->peer = h.childRec;
    h.childRec->peer = h.rootRec;
    h.rootRec->target = outside;
    h.rootRec->list = {h.root->transform(), outside->transform()};
    h.childRec->links = {Link{h.rootRec, 0.5f}, Link{outside->GetComponent<Recorder>(), 2.0f}};
    h.childRec->queue = {Link{h.childRec, 1.0f}};
    return h;
}

TEST_F(InstantiateTest, CopiesRemapInsideReferencesAndKeepOutsideOnes) {
    GameObject* outside = GameObject::Create("Outside");
    outside->AddComponent<Recorder>()->label = "outside";
    for (bool asTemplate : {true, false}) {
        Hierarchy h = MakeHierarchy(outside, asTemplate);
        // Drops what building a live hierarchy noted, so that the journal below holds the copy's
        // callbacks and no others.
        Journal().clear();
        GameObject* copy = Instantiate(h.root);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name(), "Root(Clone)");
        EXPECT_TRUE(copy->scene() == SceneManager::GetActiveScene());
        ASSERT_EQ(copy->transform()->childCount(), 1);
        GameObject* copyChild = copy->transform()->GetChild(0)->gameObject();
        EXPECT_EQ(copyChild->name(), "Child");
        EXPECT_EQ(copyChild->tag(), "Hand");
        EXPECT_EQ(copyChild->layer(), 5);
        EXPECT_TRUE(copyChild->transform()->localPosition() == Vector3(1, 2, 3));
        auto* r = copy->GetComponent<Recorder>();
        auto* c = copyChild->GetComponent<Recorder>();
        EXPECT_EQ(r->label, "root");
        EXPECT_EQ(r->peer.Get(), c) << "inside reference remapped";
        EXPECT_EQ(c->peer.Get(), r);
        EXPECT_EQ(r->target.Get(), outside) << "outside reference kept";
        ASSERT_EQ(r->list.size(), 2u);
        EXPECT_EQ(r->list[0].Get(), copy->transform());
        EXPECT_EQ(r->list[1].Get(), outside->transform());
        ASSERT_EQ(c->links.size(), 2u);
        EXPECT_EQ(c->links[0].to.Get(), r) << "references inside values in lists are remapped";
        EXPECT_EQ(c->links[0].weight, 0.5f);
        EXPECT_EQ(c->links[1].to.Get(), outside->GetComponent<Recorder>());
        ASSERT_EQ(c->queue.size(), 1u);
        EXPECT_EQ(c->queue[0].to.Get(), c) << "and in queues";
        EXPECT_EQ(h.rootRec->peer.Get(), h.childRec) << "the original is untouched";
        // Awake and OnEnable ran inside the call, with the copied fields.
        EXPECT_EQ(Journal(), (std::vector<std::string>{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
    }
}

TEST_F(InstantiateTest, ComponentOriginalsParentsAndPlacement) {
    GameObject* outside = GameObject::Create("Outside");
    Hierarchy h = MakeHierarchy(outside, true);
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({10, 0, 0});
    holder->SetActive(false);
    Journal().clear();

    // Asked for a component, Instantiate copies its whole game object and returns the matching
    // component of the copy. The child's local offset (1, 2, 3) is kept under the holder at (10,
    // 0, 0), which gives (11, 2, 3).
    Recorder* copied = Instantiate(h.childRec, holder->transform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->gameObject()->name(), "Child(Clone)");
    EXPECT_EQ(copied->transform()->parent(), holder->transform());
    EXPECT_TRUE(copied->transform()->position() == Vector3(11, 2, 3));
    EXPECT_EQ(copied->peer.Get(), h.rootRec) << "the root was outside this copy";
    EXPECT_TRUE(Journal().empty()) << "nothing wakes under an inactive parent";
    holder->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"child:Awake", "child:OnEnable"}));

    Vector3 at(0, 5, 0);
    GameObject* placed = Instantiate(h.root, at, Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(placed->transform()->position() == at);
    // A turn of 90 degrees about y takes the offset (1, 2, 3) to (3, 2, -1); added to (0, 5, 0)
    // this is (3, 7, -1).
    EXPECT_TRUE(placed->transform()->GetChild(0)->position() == Vector3(3, 7, -1));

    // A copy of a child keeps the original's world place unless placed relative to a parent.
    GameObject* arm = GameObject::Create("Arm");
    // The arm's scale and turn take the hand's local (1, 0, 0) to (2, 0, 0) and then to (0, 0,
    // -2), so the hand's world place is (5, 0, -2) at scale 2.
    arm->transform()->SetPositionAndRotation({5, 0, 0}, Quaternion::Euler(0, 90, 0));
    arm->transform()->SetLocalScale({2, 2, 2});
    GameObject* hand = GameObject::Create("Hand");
    hand->transform()->SetParent(arm->transform(), false);
    hand->transform()->SetLocalPosition({1, 0, 0});
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->transform()->SetPosition({0, 3, 0});
    struct PlaceCase {
        Transform* parent;
        bool worldPositionStays;
        Vector3 position;
        Vector3 scale;
    };
    // The first two cases keep that world place and scale. In the third the hand's local values
    // are read relative to the shelf at (0, 3, 0): (1, 0, 0) becomes (1, 3, 0), and the scale is
    // its own 1.
    const PlaceCase places[] = {
        {nullptr, false, {5, 0, -2}, {2, 2, 2}},
        {shelf->transform(), true, {5, 0, -2}, {2, 2, 2}},
        {shelf->transform(), false, {1, 3, 0}, {1, 1, 1}},
    };
    for (const PlaceCase& p : places) {
        GameObject* handCopy = p.parent ? Instantiate(hand, p.parent, p.worldPositionStays) : Instantiate(hand);
        EXPECT_EQ(handCopy->transform()->parent(), p.parent);
        EXPECT_LT((handCopy->transform()->position() - p.position).magnitude(), 1e-4f) << p.worldPositionStays;
        EXPECT_LT((handCopy->transform()->lossyScale() - p.scale).magnitude(), 1e-4f) << p.worldPositionStays;
    }

    // The type is spelled out because nullptr gives the template nothing to deduce it from.
    EXPECT_THROW(Instantiate<GameObject>(nullptr), ArgumentException);
    Ref<GameObject> gone = GameObject::Create("Gone");
    // gone is a Ref, so the next line passes a reference whose object has been destroyed, a
    // different case from the plain null above.
    DestroyImmediate(gone.Unchecked());
    EXPECT_THROW(Instantiate(gone), ArgumentException);

    auto* asset = ScriptableObject::CreateInstance<Settings>();
    asset->SetName("Audio");
    asset->volume = 0.25f;
    // Points at itself, which makes it an inside reference: the copy must point at the copy.
    asset->other = asset;
    Settings* assetCopy = Instantiate(asset);
    EXPECT_EQ(assetCopy->name(), "Audio(Clone)");
    EXPECT_EQ(assetCopy->volume, 0.25f);
    EXPECT_EQ(assetCopy->other.Get(), assetCopy);
    // The counter is not a registered field; the 1 is the copy's own OnEnable.
    EXPECT_EQ(assetCopy->enabledCount, 1);
}

// A scene loader over an in-memory build list; a scene named "Broken" fails halfway.
class SceneTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The position in this list is the build index: Menu 0, Level 1, Broken 2. The second
        // function builds objects A and B for the scene name it is given, such as LevelA and
        // LevelB.
        SceneManager::SetContentLoader({[] { return std::vector<std::string>{"Menu", "Level", "Broken"}; },
                                        [](const std::string& name, Scene) {
                                            for (const char* n : {"A", "B"}) {
                                                auto* r = GameObject::Create(name + n)->AddComponent<Recorder>();
                                                // The label is set after AddComponent, yet the tests
                                                // expect "LevelA:Awake": waking has to wait until
                                                // the loader is done.
                                                r->label = name + n;
                                            }
                                            // Thrown once both objects exist, so a failed load has
                                            // something to clean up.
                                            if (name == "Broken") throw InvalidDataException("bad field");
                                        }});
        tokens.push_back(SceneManager::sceneLoaded.Subscribe([](Scene s, LoadSceneMode m) {
            Journal().push_back("loaded:" + s.name() + (m == LoadSceneMode::Single ? ":single" : ":additive"));
        }));
        unloadToken = SceneManager::sceneUnloaded.Subscribe([](Scene s) { Journal().push_back("unloaded:" + s.name()); });
        activeToken = SceneManager::activeSceneChanged.Subscribe(
            [](Scene from, Scene to) { Journal().push_back("active:" + from.name() + ">" + to.name()); });
    }
    // The events and the loader belong to SceneManager and outlive the fixture, so they are handed
    // back here; otherwise later tests would find these entries in their journals.
    void TearDown() override {
        for (auto t : tokens) SceneManager::sceneLoaded.Unsubscribe(t);
        SceneManager::sceneUnloaded.Unsubscribe(unloadToken);
        SceneManager::activeSceneChanged.Unsubscribe(activeToken);
        SceneManager::SetContentLoader({});
    }
    std::vector<uint64_t> tokens;
    uint64_t unloadToken = 0, activeToken = 0;
};

TEST_F(SceneTest, SingleLoadAtEndOfFrameKeepsPersistentObjectsAndOrdersEvents) {
    GameObject* keep = GameObject::Create("Keep");
    keep->AddComponent<Recorder>()->label = "keep";
    DontDestroyOnLoad(keep);
    GameObject* lose = GameObject::Create("Lose");
    lose->AddComponent<Recorder>()->label = "lose";
    GameObject* loseChild = GameObject::Create("LoseChild");
    loseChild->transform()->SetParent(lose->transform());
    DontDestroyOnLoad(loseChild);  // not a root: refused
    // Refs instead of raw pointers, because they can be tested after the objects may have been
    // destroyed.
    Ref<GameObject> keepRef = keep, loseRef = lose;
    EXPECT_EQ(keep->scene().name(), "DontDestroyOnLoad");

    SceneManager::LoadScene("Level");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled") << "nothing happens before the end of the frame";
    Journal().clear();
    host.Step(1, 0.01f);
    // The frame runs to its end in the old scene; then its objects go, the active scene changes,
    // and the new objects wake before sceneLoaded is raised. keep takes no part in the
    // destruction.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"keep:Start", "lose:Start", "keep:Update", "lose:Update", "keep:LateUpdate",
                                                   "lose:LateUpdate", "lose:OnDisable", "lose:OnDestroy", "unloaded:Untitled",
                                                   "active:Untitled>Level", "LevelA:Awake", "LevelA:OnEnable", "LevelB:Awake", "LevelB:OnEnable",
                                                   "loaded:Level:single"}))
        << "objects wake after the whole scene is built, with their fields set";
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(loseRef);
    Scene level = SceneManager::GetActiveScene();
    EXPECT_EQ(level.name(), "Level");
    EXPECT_EQ(level.buildIndex(), 1);
    EXPECT_TRUE(level.isLoaded());
    // The DontDestroyOnLoad scene is not counted, although keep still lives in it.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    auto roots = level.GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "LevelA");
    EXPECT_EQ(roots[1]->name(), "LevelB");

    // Additive by index: both scenes loaded, the active one stays.
    Journal().clear();
    // Index 0 is Menu in the build list; it becomes scene 1 in the list of loaded scenes because
    // Level came first.
    SceneManager::LoadScene(0, LoadSceneMode::Additive);
    host.Step(1, 0.01f);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(1).name(), "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    EXPECT_EQ(Journal().back(), "loaded:Menu:additive");
    EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("Menu")));
    EXPECT_EQ(Journal().back(), "active:Level>Menu");
    std::vector<std::string> found;
    for (Recorder* r : Object::FindObjectsByType<Recorder>()) found.push_back(r->label);
    EXPECT_EQ(found, (std::vector<std::string>{"LevelA", "LevelB", "MenuA", "MenuB", "keep"}))
        << "scenes in load order, the persistent objects last";
    EXPECT_EQ(GameObject::Find("Keep"), keep);
    EXPECT_EQ(SceneManager::GetSceneByName("DontDestroyOnLoad").IsValid(), false) << "not one of the loaded scenes";
}

TEST_F(SceneTest, AFailedOrUnknownLoadLeavesTheOpenScenesAlone) {
    GameObject* stay = GameObject::Create("Stay");
    LogCapture log;
    // Three failures of different kinds in one frame: a build that throws, an unknown name and an
    // index past the three entries of the list. One must not stop the next from being reported.
    SceneManager::LoadScene("Broken");
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(7);
    host.Step(1, 0.01f);
    EXPECT_TRUE(stay->IsAlive());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(SceneManager::GetSceneByName("Broken").IsValid());
    EXPECT_TRUE(log.Contains(LogType::Error, "Scene 'Broken' failed to load: bad field"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot load scene 'Nowhere': it is not in the build list"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot load scene 7: the build list has"));
    EXPECT_TRUE(JournalOf("Broken").empty()) << "objects of the failed scene never woke";
    // stay has no Recorder, so one found here would be left over from the half-built scene.
    EXPECT_TRUE(Object::FindObjectsByType<Recorder>(true).empty());
}

TEST_F(SceneTest, UnloadAtEndOfFrameDestroysTheScenesObjectsThenReports) {
    SceneManager::LoadScene("Menu", LoadSceneMode::Additive);
    SceneManager::LoadScene("Level", LoadSceneMode::Additive);
    host.Step(1, 0.01f);
    ASSERT_EQ(SceneManager::sceneCount(), 3);
    Scene untitled = SceneManager::GetSceneAt(0), menu = SceneManager::GetSceneByName("Menu"),
          level = SceneManager::GetSceneByName("Level");
    // Menu is made active so that unloading it also has to choose a new active scene.
    ASSERT_TRUE(SceneManager::SetActiveScene(menu));
    Ref<GameObject> menuA = menu.GetRootGameObjects().at(0);

    Journal().clear();
    EXPECT_TRUE(SceneManager::UnloadScene(menu));
    EXPECT_TRUE(menu.isLoaded()) << "nothing happens before the end of the frame";
    host.Step(1, 0.01f);
    std::vector<std::string> ends;
    // The frame before the unload also writes updates of the Menu objects, so the list is narrowed
    // to the closing callbacks.
    for (const auto& e : JournalOf("Menu"))
        if (e.ends_with(":OnDisable") || e.ends_with(":OnDestroy")) ends.push_back(e);
    EXPECT_EQ(ends, (std::vector<std::string>{"MenuA:OnDisable", "MenuA:OnDestroy", "MenuB:OnDisable", "MenuB:OnDestroy"}));
    auto tail = std::vector<std::string>(Journal().end() - 2, Journal().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"active:Menu>Untitled", "unloaded:Menu"}))
        << "the event comes after the objects are gone; the active scene moves on";
    EXPECT_FALSE(menuA);
    EXPECT_FALSE(menu.isLoaded());
    EXPECT_FALSE(menu.IsValid());
    EXPECT_EQ(menu.name(), "Menu") << "an unloaded scene's handle still tells its name";
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_TRUE(SceneManager::GetActiveScene() == untitled);

    // Refusals: no scene, the persistent pseudo-scene, a scene already unloaded.
    LogCapture log;
    for (Scene refused : {Scene{}, SceneManager::PersistentScene(), menu}) EXPECT_FALSE(SceneManager::UnloadScene(refused));
    EXPECT_EQ(log.Count(LogType::Error), 3u);

    // Two requests in one frame that together name every loaded scene keep the last one.
    EXPECT_TRUE(SceneManager::UnloadScene(untitled));
    EXPECT_TRUE(SceneManager::UnloadScene(level));
    host.Step(1, 0.01f);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_TRUE(level.isLoaded());
    EXPECT_TRUE(SceneManager::GetActiveScene() == level);
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot unload scene 'Level': it is the last loaded scene"));
    EXPECT_TRUE(GameObject::Create("After")->scene() == level) << "new objects still land in a loaded scene";
    // With a single scene loaded the request itself is refused, without waiting for the frame to
    // end.
    EXPECT_FALSE(SceneManager::UnloadScene(level));
}


// ---- asynchronous loads ----

// Starts one asynchronous load from its first Update and keeps the operation.
class AsyncStarter : public ScriptBehaviour {
    QM_LOCAL_OBJECT(AsyncStarter, ScriptBehaviour, "CoreTests.AsyncStarter")

public:
    std::string scene = "Level";
    LoadSceneMode mode = LoadSceneMode::Single;
    bool allowActivation = true;
    std::shared_ptr<AsyncOperation> operation;
    void Update() override {
        // operation doubles as the flag for having started, so later updates do nothing.
        if (operation) return;
        operation = SceneManager::LoadSceneAsync(scene, mode);
        // LoadSceneAsync gives null for a scene that is not in the build list, and then there is
        // nothing to configure; the next Update tries again.
        if (!operation) return;
        operation->SetAllowSceneActivation(allowActivation);
        // Subscribed right after the start, before the operation can finish, since the loading
        // happens at the end of frames.
        operation->completed.Subscribe([](AsyncOperation* op) {
            Journal().push_back("completed:" + SceneManager::GetActiveScene().name() + ":" +
                                std::to_string(op->progress()));
        });
    }
};

// What a load shows after each of its frames.
struct LoadView {
    float progress;
    bool done;
    bool built;   // a scene of that name is known (loading or loaded)
    bool loaded;
    bool awake;   // its objects have woken
};

// -1 stands for no operation, a value that the expected views do not contain. Waking is read from
// the journal: for the scene Level the loader's first object writes "LevelA:Awake".
LoadView Look(const AsyncStarter& s) {
    const Scene scene = SceneManager::GetSceneByName(s.scene);
    return {s.operation ? s.operation->progress() : -1.0f, s.operation && s.operation->isDone(), scene.IsValid(),
            scene.isLoaded(), !JournalOf(s.scene + "A:Awake").empty()};
}

void ExpectView(const LoadView& got, const LoadView& want, const char* when) {
    EXPECT_EQ(got.progress, want.progress) << when;
    EXPECT_EQ(got.done, want.done) << when;
    EXPECT_EQ(got.built, want.built) << when;
    EXPECT_EQ(got.loaded, want.loaded) << when;
    EXPECT_EQ(got.awake, want.awake) << when;
}

// Started inside Update, in a running and in a paused game: built at the end
// of that frame without waking, activated at the end of the next, then done.
TEST_F(SceneTest, AsyncLoadStartedInUpdateBuildsThenActivatesOverTwoFrames) {
    // Scale 0 must give the same result, which shows that loading does not depend on scaled time.
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        // The content loader and event handlers from SetUp stay in force after this; the "loaded"
        // entry checked below relies on it.
        Restart();
        Time::SetTimeScale(timeScale);
        GameObject* holder = GameObject::Create("Holder");
        // The load is a single one and would otherwise destroy the starter, which is read after
        // it.
        DontDestroyOnLoad(holder);
        auto* starter = holder->AddComponent<AsyncStarter>();
        host.Step(1, 0.01f);
        ASSERT_TRUE(starter->operation);
        ExpectView(Look(*starter), {0.9f, false, true, false, false}, "after the frame it started in");
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
        EXPECT_EQ(SceneManager::sceneCount(), 1);
        EXPECT_TRUE(JournalOf("loaded:").empty());
        host.Step(1, 0.01f);
        ExpectView(Look(*starter), {1.0f, true, true, true, true}, "after the next frame");
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
        EXPECT_EQ(SceneManager::sceneCount(), 1) << "a single load replaced the open scene";
        EXPECT_EQ(std::vector<std::string>(Journal().end() - 2, Journal().end()),
                  (std::vector<std::string>{"loaded:Level:single", "completed:Level:1.000000"}))
            << "completed after the scene is in and awake";
        host.Step(1, 0.01f);
        EXPECT_EQ(JournalOf("completed:").size(), 1u) << "raised once";
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(SceneTest, HeldActivationWaitsAtNinetyPercentAndHoldsTheLoadsBehindIt) {
    GameObject* holder = GameObject::Create("Holder");
    DontDestroyOnLoad(holder);
    auto* menu = holder->AddComponent<AsyncStarter>();
    menu->scene = "Menu";
    menu->mode = LoadSceneMode::Additive;
    // Set before the first Update, which passes it on to the operation.
    menu->allowActivation = false;
    host.Step(1, 0.01f);
    // Added one frame later, so its request lies behind the held one. It may build its scene but
    // must not be activated first.
    auto* level = holder->AddComponent<AsyncStarter>();
    level->mode = LoadSceneMode::Additive;
    host.Step(4, 0.01f);
    ExpectView(Look(*menu), {0.9f, false, true, false, false}, "held");
    ExpectView(Look(*level), {0.9f, false, true, false, false}, "behind the held one");
    // One step is enough for both: Menu is activated, and Level, waiting behind it, follows in the
    // same frame.
    menu->operation->SetAllowSceneActivation(true);
    host.Step(1, 0.01f);
    ExpectView(Look(*menu), {1.0f, true, true, true, true}, "released");
    ExpectView(Look(*level), {1.0f, true, true, true, true}, "after it");
    EXPECT_EQ(SceneManager::sceneCount(), 3);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled") << "additive loads keep the active scene";
    EXPECT_EQ(JournalOf("loaded:"), (std::vector<std::string>{"loaded:Menu:additive", "loaded:Level:additive"}));
}

// op is taken by value, so the suspended routine owns a share of the operation and can read it
// after resuming.
Routine WaitForLoad(std::shared_ptr<AsyncOperation> op) {
    co_yield op;
    Journal().push_back("resumed:" + SceneManager::GetActiveScene().name() + (op->isDone() ? ":done" : ":not done"));
}

TEST_F(SceneTest, ARoutineWaitsForTheLoadAndFailuresFinishToo) {
    GameObject* holder = GameObject::Create("Holder");
    DontDestroyOnLoad(holder);
    auto* r = holder->AddComponent<Recorder>();
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync("Level");
    r->StartCoroutine(WaitForLoad(op));
    // The scene is built at the end of the first step and activated at the end of the second,
    // after the routines have had their turn; so this one resumes in the third.
    host.Step(2, 0.01f);
    EXPECT_TRUE(JournalOf("resumed:").empty()) << "still loading while the second frame runs";
    host.Step(1, 0.01f);
    EXPECT_EQ(JournalOf("resumed:"), std::vector<std::string>{"resumed:Level:done"});

    LogCapture log;
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot load scene 'Nowhere': it is not in the build list"));
    // Broken is in the build list, so an operation is returned and the failure shows while
    // building. Such an operation must still end as done and raise completed once, or a routine
    // waiting for it would never go on.
    std::shared_ptr<AsyncOperation> broken = SceneManager::LoadSceneAsync("Broken");
    int completions = 0;
    broken->completed.Subscribe([&completions](AsyncOperation*) { ++completions; });
    host.Step(1, 0.01f);
    EXPECT_TRUE(broken->isDone());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.Contains(LogType::Error, "Scene 'Broken' failed to load: bad field"));
    EXPECT_FALSE(SceneManager::GetSceneByName("Broken").IsValid());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    EXPECT_TRUE(JournalOf("Broken").empty());
}

}  // namespace qm::core_test
