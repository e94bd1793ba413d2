/*
 * Pins down the object model's rules: handles to destroyed objects, component lookup, registration
 * of classes, the order of lifecycle callbacks, deferred and immediate destruction, logging and
 * scene-wide finders. Most tests attach Recorder components, whose callbacks append
 * "label:Callback" entries to a shared Journal, and compare that journal with an exact sequence.
 * Tests clear the journal before the step they examine, because creation already writes to it.
 * Frames advance only through host.Step, which is when Start, the updates and deferred destruction
 * happen.
 */
#include <algorithm>
#include <functional>
#include <unordered_set>

#include "CoreTestSupport.h"
#include "engine/base/Exceptions.h"
#include "engine/core/ScriptableObject.h"

namespace qm::core_test {

using ObjectModelTest = CoreTest;

TEST_F(ObjectModelTest, HandlesToDestroyedObjectsEqualNullAndThrowOnUse) {
    GameObject* go = GameObject::Create("Box");
    auto* rec = go->AddComponent<Recorder>();
    Ref<GameObject> a = go;
    Ref<GameObject> b = go;
    Ref<Recorder> r = rec;
    Ref<Component> asComponent = r;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(asComponent == r);
    // Handles that compare equal must hash alike, or the unordered containers below could not find
    // them.
    EXPECT_EQ(std::hash<Ref<GameObject>>()(a), std::hash<Ref<GameObject>>()(b));

    Destroy(go);
    EXPECT_TRUE(a) << "destroy waits for the end of the frame";
    host.Step();
    EXPECT_FALSE(a);
    EXPECT_TRUE(a == nullptr);
    EXPECT_TRUE(r == nullptr);
    EXPECT_EQ(a.Get(), nullptr);
    // Caught by hand because the message is checked too, not just the type. FAIL leaves the test
    // at once if nothing is thrown.
    try {
        (void)a->name();
        FAIL() << "no exception";
    } catch (const MissingReferenceException& e) {
        EXPECT_NE(std::string(e.what()).find("Use of a destroyed GameObject"), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)r->label, MissingReferenceException);
    // A handle that was never set throws a different exception from one whose object is gone, so
    // the two mistakes can be told apart.
    Ref<Recorder> empty;
    EXPECT_THROW((void)empty->label, UnassignedReferenceException);

    // Containers keyed by handles match by identity, also once destroyed.
    GameObject* x = GameObject::Create("X");
    GameObject* y = GameObject::Create("Y");
    std::unordered_set<Ref<GameObject>> set{x, y};
    DestroyImmediate(x);
    DestroyImmediate(y);
    EXPECT_EQ(set.size(), 2u);
    // Lookup must still find y although it is destroyed. It cannot rest on ==, under which the two
    // dead handles are equal, as the next check shows.
    EXPECT_EQ(set.count(Ref<GameObject>(y)), 1u);
    EXPECT_TRUE(Ref<GameObject>(x) == Ref<GameObject>(y)) << "both destroyed: both equal null";
}

TEST_F(ObjectModelTest, ComponentOrderAndTypedLookups) {
    GameObject* root = GameObject::Create("Root");
    auto* first = root->AddComponent<Recorder>();
    auto* marked = root->AddComponent<Marked>();
    auto* second = root->AddComponent<Recorder>();
    // Four, not three: the transform is a component as well and holds index 0, with the others
    // following in the order they were added.
    ASSERT_EQ(root->components().size(), 4u);
    EXPECT_EQ(root->components()[0], root->transform());
    EXPECT_EQ(root->components()[1], first);
    EXPECT_EQ(root->GetComponent<Recorder>(), first);
    EXPECT_EQ(root->GetComponents<Recorder>(), (std::vector<Recorder*>{first, second}));
    EXPECT_EQ(root->GetComponent<IMarker>()->Mark(), 7);
    // Lookup by an interface finds the component that implements it, both through the template and
    // through the runtime type.
    EXPECT_EQ(root->GetComponent(TypeOf<IMarker>()), marked);
    EXPECT_EQ(root->GetComponents(TypeOf<ScriptBehaviour>()).size(), 3u);

    // Root > A (inactive) > A1 ; Root > B
    GameObject* a = GameObject::Create("A");
    GameObject* a1 = GameObject::Create("A1");
    GameObject* b = GameObject::Create("B");
    a->transform()->SetParent(root->transform());
    a1->transform()->SetParent(a->transform());
    b->transform()->SetParent(root->transform());
    auto* ra = a->AddComponent<Recorder>();
    auto* ra1 = a1->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();
    // Deactivating A also makes A1 inactive in the hierarchy, though A1's own flag was never
    // changed.
    a->SetActive(false);

    // Children are visited depth first, with an object's own components ahead of its descendants'.
    // By default the whole A branch drops out; passing true brings back ra and ra1 before rb.
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{first, second, rb}));
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{first, second, ra, ra1, rb}));
    // The upward search starts at A1 itself. A1 and A are both inactive, so it passes over ra1 and
    // ra and ends at Root's first recorder.
    EXPECT_EQ(a1->GetComponentInParent<Recorder>(), first) << "inactive objects are skipped";
    EXPECT_EQ(a1->GetComponentInParent<Recorder>(true), ra1);
    EXPECT_EQ(a1->GetComponentsInParent<Recorder>(true), (std::vector<Recorder*>{ra1, ra, first, second}));
    EXPECT_EQ(b->GetComponentInParent<IMarker>(), static_cast<IMarker*>(marked));
    // The search goes down from B only, so the marker on its parent is not found.
    EXPECT_EQ(b->GetComponentInChildren(TypeOf<IMarker>()), nullptr);
    EXPECT_EQ(first->GetComponentInChildren<IMarker>(), static_cast<IMarker*>(marked));
    EXPECT_THROW(root->AddComponent(TypeOf<IMarker>()), ArgumentException);
    EXPECT_THROW(root->AddComponent(TypeOf<GameObject>()), ArgumentException);
    EXPECT_NE(dynamic_cast<Recorder*>(root->AddComponent(TypeOf<Recorder>())), nullptr);
    EXPECT_NE(dynamic_cast<Recorder*>(root->AddComponentByName("Tests.Recorder")), nullptr);
    // A name must match in full, namespace included, and belong to a component class that can be
    // added: "Recorder" lacks its namespace, and "Tests.Settings" names a data asset. Even
    // "Transform" is refused.
    for (const char* refused : {"Recorder", "Tests.IMarker", "Tests.Settings", "GameObject", "Transform", "std::string"})
        EXPECT_THROW(root->AddComponentByName(refused), ArgumentException) << refused;
    EXPECT_EQ(&ScriptableObject::DataAssetType("Tests.Settings"), &TypeOf<Settings>());
    EXPECT_THROW(ScriptableObject::DataAssetType("Tests.Recorder"), ArgumentException);
}

// Derives from a registered class without a description of its own.
class Unregistered : public Recorder {
public:
    // Leaves a trace if it ever runs, which is what the empty journal in the next test rules out.
    void Awake() override { Journal().push_back("unregistered:Awake"); }
};

TEST_F(ObjectModelTest, AComponentClassWithoutItsOwnDescriptionIsRefused) {
    GameObject* go = GameObject::Create("Host");
    using Add = std::function<void()>;
    // Both ways of attaching a component must refuse the class: the one that constructs it and the
    // one that receives a finished instance.
    const std::pair<const char*, Add> attempts[] = {
        {"AddComponent<T>", [go] { go->AddComponent<Unregistered>(); }},
        {"AddComponentOfType", [go] { AddComponentOfType(go, new Unregistered()); }},
    };
    for (const auto& [what, add] : attempts) {
        try {
            add();
            ADD_FAILURE() << what << " accepted an unregistered class";
        } catch (const ArgumentException& e) {
            EXPECT_NE(std::string(e.what()).find("derives from 'Tests.Recorder' without a QM_OBJECT description"),
                      std::string::npos) << e.what();
        }
    }
    // Only the transform remains, so neither failed attempt left a component attached.
    EXPECT_EQ(go->components().size(), 1u);
    EXPECT_TRUE(Journal().empty()) << "the refused component never woke";
    EXPECT_EQ(Object::FindObjectsByType<Recorder>(true).size(), 0u) << "nothing passes for its base";

    // A local helper class describes itself in one line and is accepted.
    class LocalHelper : public Recorder {
        QM_LOCAL_OBJECT(LocalHelper, Recorder, "LocalHelper")
    };
    auto* helper = go->AddComponent<LocalHelper>();
    EXPECT_EQ(helper->GetType().FullName(), "LocalHelper");
    EXPECT_EQ(helper->GetType().BaseType(), &TypeOf<Recorder>());
    EXPECT_EQ(go->GetComponent(TypeOf<LocalHelper>()), helper);
    EXPECT_EQ(Instantiate(go)->GetComponent<Recorder>()->GetType().FullName(), "LocalHelper") << "copies keep the class";
}

TEST_F(ObjectModelTest, CreationAndEnablingRunInsideAddComponentOnlyWhenActive) {
    GameObject* on = GameObject::Create("On");
    auto* r = on->AddComponent<Recorder>();
    r->label = "on";
    // The label was set after Awake, so the first entries carry the default.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));

    Journal().clear();
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    // The object is inactive, so Awake has not run when the label is set. That is why its later
    // entries read "off:Awake" and not "r:Awake" as above.
    off->AddComponent<Recorder>()->label = "off";
    EXPECT_TRUE(Journal().empty());
    // Start waits for the first frame after enabling and comes just before that frame's Update.
    // The inactive object adds nothing.
    host.Step(1, 0.01f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"on:Start", "on:Update", "on:LateUpdate"}));

    Journal().clear();
    off->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"off:Awake", "off:OnEnable"}));
    // A second activation repeats OnEnable but not Awake.
    off->SetActive(false);
    off->SetActive(true);
    r->SetEnabled(false);
    // Disabling what is already disabled is silent: one OnDisable is expected for the two calls.
    r->SetEnabled(false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"off:Awake", "off:OnEnable", "off:OnDisable", "off:OnEnable", "on:OnDisable"}));

    Journal().clear();
    host.Step(1, 0.005f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"off:Start", "off:Update", "off:LateUpdate"})) << "disabled: no Update";
}

TEST_F(ObjectModelTest, DestroyAtEndOfFrameAfterDelayAndFirstRequestDecides) {
    struct Case {
        float delay;
        float secondDelay;  // < 0: no second request
        int framesAlive;    // frames of 0.1 s after which it is still alive
    };
    // With a delay of 0.25 the object survives the frames ending at 0.1 and 0.2 s and is gone
    // after the one at 0.3 s. A second request changes nothing, whether sooner (0.25 then 0) or
    // later (0 then 5). A negative delay acts like zero.
    const Case cases[] = {{0.0f, -1, 0}, {0.25f, -1, 2}, {0.25f, 0.0f, 2}, {0.0f, 5.0f, 0}, {-3.0f, -1, 0}};
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Timed");
        Ref<GameObject> ref = go;
        Destroy(go, c.delay);
        if (c.secondDelay >= 0) Destroy(go, c.secondDelay);
        for (int f = 0; f < c.framesAlive; ++f) {
            host.Step(1, 0.1f);
            EXPECT_TRUE(ref) << "delay " << c.delay << " frame " << f;
        }
        host.Step(1, 0.1f);
        EXPECT_FALSE(ref) << "delay " << c.delay;
    }
}

// A component that destroys its own object again from inside OnDestroy.
class SelfDestroyer : public Recorder {
    QM_OBJECT(SelfDestroyer, Recorder)
    void OnDestroy() override {
        // The entry is written first, so a repeated OnDestroy would show as a second line in the
        // journal.
        Recorder::OnDestroy();
        Destroy(gameObject());
        DestroyImmediate(gameObject());
        DestroyImmediate(this);
    }
};
QM_REGISTER(SelfDestroyer) { t.Name("SelfDestroyer").Namespace("Tests"); }

TEST_F(ObjectModelTest, DestroyingAnObjectDestroysItsHierarchyOnceAndSafely) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(parent->transform());
    parent->AddComponent<Recorder>()->label = "p";
    auto* c = child->AddComponent<SelfDestroyer>();
    c->label = "c";
    Ref<Recorder> childRef = c;
    Journal().clear();

    DestroyImmediate(parent);
    // Repeating the call on a destroyed object has no effect; the journal below holds each
    // callback once.
    DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    // The whole hierarchy is disabled before any part of it gets OnDestroy, parent ahead of child
    // in both passes. A component's OnDisable can therefore still count on its relatives not
    // having been through OnDestroy.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}));
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);

    // A component alone: removed from its object, the object lives on.
    GameObject* host2 = GameObject::Create("Host");
    auto* lone = host2->AddComponent<Recorder>();
    lone->label = "lone";
    Journal().clear();
    Destroy(lone);
    Destroy(host2->transform());  // refused, logged
    host.Step(1, 0.01f);
    // Destroy takes effect at the end of the frame, so the component still gets its Start and both
    // updates before it is disabled and destroyed.
    EXPECT_EQ(JournalOf("lone:"), (std::vector<std::string>{"lone:Start", "lone:Update", "lone:LateUpdate", "lone:OnDisable", "lone:OnDestroy"}));
    // The one component left is the transform, which cannot be destroyed apart from its object.
    EXPECT_EQ(host2->components().size(), 1u);
    EXPECT_TRUE(host2->IsAlive());
}

TEST_F(ObjectModelTest, ComponentsThatNeverWokeGetNoOnDestroy) {
    GameObject* parent = GameObject::Create("Awake");
    parent->AddComponent<Recorder>()->label = "p";
    GameObject* child = GameObject::Create("Asleep");
    // Must come before the components are added, since adding one to an active object would wake
    // it immediately.
    child->SetActive(false);
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>()->label = "c";
    auto* lone = child->AddComponent<Recorder>();
    lone->label = "lone";
    Journal().clear();

    DestroyImmediate(lone);  // a component alone
    EXPECT_TRUE(Journal().empty());
    DestroyImmediate(parent);  // a hierarchy with a sleeping part
    // The sleeping child contributes neither OnDisable nor OnDestroy: teardown callbacks go only
    // to components that were awake.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"p:OnDisable", "p:OnDestroy"}));
}

class BadAwake : public ScriptBehaviour {
    QM_OBJECT(BadAwake, ScriptBehaviour)
    void Awake() override { throw InvalidOperationException("bad awake"); }
};
QM_REGISTER(BadAwake) { t.Name("BadAwake").Namespace("Tests"); }

TEST_F(ObjectModelTest, AThrowingAwakeIsLoggedWithThePathAndTheObjectLivesOn) {
    LogCapture log;
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Kid");
    child->transform()->SetParent(root->transform());
    // Awake throws inside this call, yet the exception does not reach the caller; it ends up in
    // the log with the component as its context.
    child->AddComponent<BadAwake>();
    ASSERT_EQ(log.Count(LogType::Exception), 1u);
    EXPECT_EQ(log.Entries()[0].message, "bad awake");
    EXPECT_EQ(log.Entries()[0].context, static_cast<Object*>(child->GetComponent<BadAwake>()));
    // Transform and BadAwake: a failed Awake does not take the component off its object.
    EXPECT_EQ(child->components().size(), 2u);

    EXPECT_EQ(root->ToString(), "Root (GameObject)");
    EXPECT_NE(child->GetInstanceID(), root->GetInstanceID());

    // Written lines name the context object by its path in the scene.
    std::string file = std::string(QM_BINARY_DIR) + "/core-describer-test.log";
    // Only the first line is read back, so a file left by an earlier run must not be able to
    // supply it.
    std::remove(file.c_str());
    // SetHandler hands back the handler it replaces, which is kept here and reinstated once the
    // line has been written.
    Debug::Handler saved = Debug::SetHandler({});
    Debug::SetLogFile(file);
    Debug::LogWarning("look", child->GetComponent<BadAwake>());
    Debug::SetLogFile("");
    Debug::SetHandler(std::move(saved));
    std::FILE* f = std::fopen(file.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    std::fclose(f);
    // The context reads as scene name, object path from the root, then the component's full type
    // name. fgets keeps the line break, hence the one in the expected text.
    EXPECT_EQ(std::string(line), "[Warning] look (context: Untitled/Root/Kid (Tests.BadAwake))\n");
}

TEST_F(ObjectModelTest, FindersWalkLoadedScenesAndAssets) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* tmpl = GameObject::CreateTemplate("Template");
    auto* ra = a->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();
    tmpl->AddComponent<Recorder>();
    // Switched off only after its recorder was added, so that recorder has already woken and
    // counts towards the two Awake entries checked below.
    b->SetActive(false);
    b->SetTag("Player");
    a->SetTag("Player");
    EXPECT_EQ(Object::FindObjectsByType<Recorder>(), (std::vector<Recorder*>{ra}));
    EXPECT_EQ(Object::FindObjectsByType<Recorder>(true), (std::vector<Recorder*>{ra, rb}));
    EXPECT_EQ(Object::FindAnyObjectByType<Recorder>(), ra);
    // Tag searches skip inactive objects: B carries the same tag, but A is the single match.
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
    // A template belongs to no scene and is never active, which keeps its recorder out of the
    // finders' results even when inactive objects are included.
    EXPECT_FALSE(tmpl->scene().IsValid());
    EXPECT_FALSE(tmpl->activeInHierarchy());
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "r:Awake"), 2) << "the template's component never woke";

    auto* s = ScriptableObject::CreateInstance<Settings>();
    EXPECT_EQ(s->enabledCount, 1);
    // Searching by the base type also finds instances of derived classes, and assets are found
    // without being in a scene.
    EXPECT_EQ(Object::FindAnyObjectByType(ScriptableObject::StaticType()), s);
    Destroy(s);
    // Destroy is deferred for assets too, so the finder comes up empty only after a frame has
    // passed.
    host.Step();
    EXPECT_EQ(Object::FindAnyObjectByType(ScriptableObject::StaticType()), nullptr);
    EXPECT_THROW(ScriptableObject::CreateInstance(TypeOf<Recorder>()), ArgumentException);
    EXPECT_THROW(a->SetLayer(32), ArgumentOutOfRangeException);
}

}  // namespace qm::core_test
