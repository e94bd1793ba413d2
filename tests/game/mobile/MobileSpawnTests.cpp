/*
 * Checks that cloning through the mobile spawn layer gives the same result as the engine's own
 * call and, when an observer is installed, reports the source and clone to it. The observer copies
 * the clone's state at the moment of the report, so tests can tell whether the clone was finished
 * by then. The installed observer is a static pointer to a member of the fixture and is cleared
 * after each test. A separate test covers the back key, which follows a similar pattern with an
 * installed handler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Module.h"
#include "game/mobile/MobileBack.h"
#include "game/mobile/MobileSpawn.h"

namespace qm {
namespace {

// Records every report with what the clone looked like at that moment.
struct RecordingObserver : SpawnObserver {
    struct Report {
        Object* source;
        Object* clone;
        // A copy taken during the report, so a later rename would not change it.
        std::string cloneName;
        // -1 when the clone is not part of a scene, as with a data asset.
        int children;    // child count of the clone's scene object
        bool awakened;   // the clone's probe had run Awake
    };
    std::vector<Report> reports;
    // Defined further down, because it needs the complete SpawnProbe type.
    void Spawned(Object* source, Object* clone) override;
};

// On templates: remembers Awake, and can spawn a companion from it.
struct SpawnProbe : ScriptBehaviour {
    QM_OBJECT(SpawnProbe, ScriptBehaviour)
public:
    bool awakened = false;
    Ref<GameObject> companion;  // spawned from Awake when set
    void Awake() override {
        // Set before the companion is spawned, so the flag is already true during the nested call.
        awakened = true;
        if (companion) MobileSpawn::Instantiate(companion);
    }
};

struct SpawnData : ScriptableObject {
    QM_OBJECT(SpawnData, ScriptableObject)
public:
    int value = 0;
};

// A game object stands for itself and a component for its owner. Anything else, such as a data
// asset, gives null, and so does a null argument.
GameObject* SceneObjectOf(Object* o) {
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return nullptr;
}

void RecordingObserver::Spawned(Object* source, Object* clone) {
    GameObject* g = SceneObjectOf(clone);
    SpawnProbe* probe = g != nullptr ? g->GetComponent<SpawnProbe>() : nullptr;
    reports.push_back({source, clone, clone->name(), g != nullptr ? g->transform()->childCount() : -1,
                       probe != nullptr && probe->awakened});
}

class MobileSpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        dog = GameObject::CreateTemplate("Dog");
        dog->AddComponent<SpawnProbe>();
        GameObject* tail = GameObject::CreateTemplate("Tail");
        tail->transform()->SetParent(dog->transform(), false);
        tail->transform()->SetLocalPosition({-0.5f, 0.2f, 0});
        // This pose and the moved, turned parent make local and world placement differ. A clone
        // that kept (1, 2, 3) as its local position under the parent would stand at (8, 1, 3) in
        // the world, so a mix-up of the two shows in the position checks.
        dog->transform()->SetLocalPosition({1, 2, 3});
        parent = GameObject::Create("Kennel")->transform();
        parent->SetPosition({10, 0, 0});
        parent->SetRotation(Quaternion::Euler(0, 0, 90));
    }
    // The observer is destroyed with the fixture, so the static pointer must not outlast the test.
    void TearDown() override { MobileSpawn::World = nullptr; }

    EngineTestHost host;
    RecordingObserver observer;
    GameObject* dog = nullptr;
    Transform* parent = nullptr;
};

// Each case pairs a call through MobileSpawn with the engine call of the same form and compares
// the two clones, so the expected poses are not written out here. The lambdas capture nothing and
// can be stored as plain function pointers; all share one signature and ignore the arguments their
// overload lacks.
TEST_F(MobileSpawnTest, EveryOverloadClonesAsTheEngineDoesAndReportsThePairOnce) {
    const Vector3 at(4, -1, 2);
    const Quaternion turned = Quaternion::Euler(0, 30, 0);
    struct Case {
        const char* name;
        GameObject* (*spawn)(GameObject*, Transform*, const Vector3&, const Quaternion&);
        GameObject* (*engine)(GameObject*, Transform*, const Vector3&, const Quaternion&);
    } cases[] = {
        {"source", [](GameObject* o, Transform*, const Vector3&, const Quaternion&) { return MobileSpawn::Instantiate(o); },
         [](GameObject* o, Transform*, const Vector3&, const Quaternion&) { return Instantiate(o); }},
        {"parent", [](GameObject* o, Transform* p, const Vector3&, const Quaternion&) { return MobileSpawn::Instantiate(o, p); },
         [](GameObject* o, Transform* p, const Vector3&, const Quaternion&) { return Instantiate(o, p); }},
        {"pose",
         [](GameObject* o, Transform*, const Vector3& v, const Quaternion& q) { return MobileSpawn::Instantiate(o, v, q); },
         [](GameObject* o, Transform*, const Vector3& v, const Quaternion& q) { return Instantiate(o, v, q); }},
        {"pose and parent",
         [](GameObject* o, Transform* p, const Vector3& v, const Quaternion& q) { return MobileSpawn::Instantiate(o, v, q, p); },
         [](GameObject* o, Transform* p, const Vector3& v, const Quaternion& q) { return Instantiate(o, v, q, p); }},
    };
    for (bool published : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (published ? ", world published" : ", no world"));
            // One observer serves all eight passes, so the reports of the previous pass must go
            // first.
            observer.reports.clear();
            MobileSpawn::World = published ? &observer : nullptr;
            GameObject* clone = c.spawn(dog, parent, at, turned);
            // Removed before the engine's clone is made, so the reports can only come from the
            // call under test.
            MobileSpawn::World = nullptr;
            GameObject* expected = c.engine(dog, parent, at, turned);
            ASSERT_NE(clone, nullptr);
            EXPECT_NE(clone, dog);
            EXPECT_EQ(clone->name(), expected->name());
            EXPECT_FALSE(clone->IsTemplate());
            EXPECT_EQ(clone->transform()->parent(), expected->transform()->parent());
            EXPECT_TRUE(clone->transform()->position() == expected->transform()->position());
            EXPECT_TRUE(clone->transform()->localPosition() == expected->transform()->localPosition());
            EXPECT_NEAR(Quaternion::Angle(clone->transform()->rotation(), expected->transform()->rotation()), 0.0f, 1e-3f);
            ASSERT_EQ(clone->transform()->childCount(), 1);
            // The child must follow too: its world position depends on the pose given to the root.
            EXPECT_TRUE(clone->transform()->GetChild(0)->position() == expected->transform()->GetChild(0)->position());
            if (published) {
                // One report per call, although the dog also has a component and a child object.
                ASSERT_EQ(observer.reports.size(), 1u);
                EXPECT_EQ(observer.reports[0].source, dog);
                EXPECT_EQ(observer.reports[0].clone, clone);
            } else {
                EXPECT_TRUE(observer.reports.empty());
            }
        }
    }
}

// The whole dog is cloned, tail included, but the caller gets the component on the new object that
// matches the source. The report names the two components and not their game objects.
TEST_F(MobileSpawnTest, AComponentSourceReturnsTheClonedComponent) {
    MobileSpawn::World = &observer;
    SpawnProbe* source = dog->GetComponent<SpawnProbe>();
    SpawnProbe* clone = MobileSpawn::Instantiate(source, Vector3(0, 5, 0), Quaternion::identity);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, source);
    EXPECT_EQ(clone->gameObject()->transform()->childCount(), 1);
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].source, source);
    EXPECT_EQ(observer.reports[0].clone, clone);
    // Through a checked handle too.
    Ref<SpawnProbe> handle(source);
    SpawnProbe* again = MobileSpawn::Instantiate(handle);
    ASSERT_EQ(observer.reports.size(), 2u);
    EXPECT_EQ(observer.reports[1].clone, again);
}

TEST_F(MobileSpawnTest, ADataAssetIsClonedAndReportedWithoutALogLine) {
    // Created before the calls, so that it catches whatever they log.
    LogCapture log;
    MobileSpawn::World = &observer;
    auto* actions = ScriptableObject::CreateInstance<SpawnData>();
    actions->value = 7;
    SpawnData* clone = MobileSpawn::Instantiate(actions);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, actions);
    // The value reaches the clone as a registered, serialized field; see the registration at the
    // end.
    EXPECT_EQ(clone->value, 7);
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].clone, clone);
    EXPECT_TRUE(log.Entries().empty());
}

// The dog's Awake runs inside its own Instantiate call, and the nested call for the bone finishes
// there. The bone is therefore reported while the dog's call is still under way, and the dog
// second.
TEST_F(MobileSpawnTest, TheReportComesAfterTheCloneIsWholeAndAwake) {
    // The dog spawns a bone from its Awake: the bone is reported first.
    GameObject* bone = GameObject::CreateTemplate("Bone");
    // Set on the template; the clone gets its own copy of the field and reads it in Awake.
    dog->GetComponent<SpawnProbe>()->companion = bone;
    MobileSpawn::World = &observer;
    GameObject* clone = MobileSpawn::Instantiate(dog, Vector3::zero, Quaternion::identity);
    ASSERT_EQ(observer.reports.size(), 2u);
    EXPECT_EQ(observer.reports[0].source, bone);
    EXPECT_EQ(observer.reports[0].cloneName, "Bone(Clone)");
    EXPECT_EQ(observer.reports[1].source, dog);
    EXPECT_EQ(observer.reports[1].clone, clone);
    EXPECT_EQ(observer.reports[1].children, 1);
    // Had the report been sent before Awake, this flag would be false and the bone would not have
    // come first.
    EXPECT_TRUE(observer.reports[1].awakened);
}

TEST_F(MobileSpawnTest, AFailedCloneReachesTheCallerAndReportsNothing) {
    MobileSpawn::World = &observer;
    GameObject* gone = GameObject::Create("gone");
    Object::DestroyImmediate(gone);
    // The cast gives the null a type, which a bare nullptr would not offer for choosing an
    // overload.
    EXPECT_THROW(MobileSpawn::Instantiate(static_cast<GameObject*>(nullptr)), ArgumentException);
    // The pointer itself is not null here, but its object has been destroyed. Both kinds of source
    // must end in the same exception, and no report may precede it.
    EXPECT_THROW(MobileSpawn::Instantiate(gone, Vector3::zero, Quaternion::identity), ArgumentException);
    EXPECT_TRUE(observer.reports.empty());
}

struct RecordingBackHandler : BackKeyHandler {
    int backs = 0;
    void Back() override { ++backs; }
};

TEST(MobileBackTest, TheBackKeyReachesTheInstalledHandlerOnly) {
    RecordingBackHandler handler;
    // Back returns whether a handler took the key. This first call relies on none being installed
    // when the test starts.
    EXPECT_FALSE(MobileBack::Back());
    MobileBack::Handler = &handler;
    EXPECT_TRUE(MobileBack::Back());
    EXPECT_TRUE(MobileBack::Back());
    // The handler is a local object, so the static pointer has to be cleared before the test
    // returns.
    MobileBack::Handler = nullptr;
    EXPECT_FALSE(MobileBack::Back());
    EXPECT_EQ(handler.backs, 2);
}

}  // namespace
}  // namespace qm

namespace qm {
// Cloning carries registered fields over, so without this entry the dog's clone would have no
// companion to spawn in Awake.
QM_REGISTER(SpawnProbe) { t.Name("MobileTestSpawnProbe").Field<&SpawnProbe::companion>("companion", SerializeField{}); }
QM_REGISTER(SpawnData) { t.Name("MobileTestSpawnData").Field<&SpawnData::value>("value", SerializeField{}); }
}  // namespace qm

// Declared outside the namespace to match its definition, which is global as well.
void RegisterMobileInputTestTypes();
// Registers the component types of the input tests along with the two from here, so one module
// serves both sets of tests.
QM_MODULE(game_mobile_tests) {
    RegisterMobileInputTestTypes();
    qm::RegisterTypes<qm::SpawnProbe, qm::SpawnData>();
}
