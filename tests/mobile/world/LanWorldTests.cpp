/*
 * Mirrors a small level from a host LanWorld to a joiner LanWorld in one process and compares the
 * two scenes. Both scenes come from the same builder, so equal objects get equal ids, and those
 * ids tie a captured node to its mirror. Capture yields a keyframe or a frame of changes against
 * the last keyframe, Apply takes it in on the joiner, and Render moves the shown poses between
 * packets. Time is two numbers that the tests advance by hand. Packets written by hand cover
 * malformed and out-of-order input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Instantiate.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/RawDeflate.h"
#include "engine/reflect/TypeMacros.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "mobile/world/LanWorld.h"

namespace qm {

// Game logic that must not survive a freeze.
class Wanderer : public ScriptBehaviour {
    QM_OBJECT(Wanderer, ScriptBehaviour)
public:
    void Update() override { transform()->Translate({1, 0, 0}); }
};
QM_REGISTER(Wanderer) { t.Name("Wanderer").Namespace("Tests"); }

namespace {

constexpr const char* LEVEL = "Mirror Level";

// One small level, built the same way in the host's and the joiner's scene.
struct Level {
    GameObject* hero;
    GameObject* hand;
    GameObject* cam;
    GameObject* canvas;
    GameObject* label;
    GameObject* bar;
    GameObject* mask;
    GameObject* sparks;
    GameObject* crate;
};

// The order of creation decides the ids: hero 1, its hand 2, camera 3, and so on to crate 9.
// Handwritten packets use these numbers, so adding or moving an object here means changing them
// too.
Level Build(Scene scene, Sprite* sprite) {
    Level l;
    l.hero = GameObject::Create("Hero", scene);
    l.hero->AddComponent<SpriteRenderer>()->SetSprite(sprite);
    l.hero->AddComponent<Wanderer>();
    l.hand = GameObject::Create("Hand", scene);
    l.hand->transform()->SetParent(l.hero->transform(), false);
    l.hand->AddComponent<LineRenderer>()->SetPositionCount(3);
    l.cam = GameObject::Create("Cam", scene);
    l.cam->AddComponent<Camera>();
    l.canvas = GameObject::Create("Canvas", scene);
    RectTransform::Ensure(l.canvas);
    l.canvas->AddComponent<CanvasGroup>();
    l.label = GameObject::Create("Label", scene);
    RectTransform::Ensure(l.label);
    l.label->transform()->SetParent(l.canvas->transform(), false);
    l.label->AddComponent<Text>();
    l.bar = GameObject::Create("Bar", scene);
    RectTransform::Ensure(l.bar);
    l.bar->transform()->SetParent(l.canvas->transform(), false);
    l.bar->AddComponent<Image>();
    l.mask = GameObject::Create("Mask", scene);
    l.mask->AddComponent<SpriteMask>();
    l.sparks = GameObject::Create("Sparks", scene);
    l.sparks->AddComponent<ParticleSystem>();
    l.crate = GameObject::Create("Crate", scene);
    l.crate->AddComponent<Rigidbody>();
    l.crate->AddComponent<BoxCollider>();
    return l;
}

// Host and joiner of one level in one process.
class LanWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets = ScriptableObject::CreateInstance<LanAssets>();
        sprite = Sprite::Create(Texture2D::Create(4, 4), Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f));
        other = Sprite::Create(Texture2D::Create(4, 4), Rect(0, 0, 2, 2), Vector2(0.5f, 0.5f));
        assets->sprites = {sprite, other};
        // The template has a child, so one clone takes up two ids, and it carries game logic that
        // the mirrored clone must lose.
        crateTemplate = GameObject::CreateTemplate("Crate Template");
        GameObject* lid = GameObject::CreateTemplate("Lid");
        lid->transform()->SetParent(crateTemplate->transform(), false);
        lid->AddComponent<SpriteRenderer>();
        crateTemplate->AddComponent<Wanderer>();
        assets->prefabs = {crateTemplate};
        // Initialize comes after the lists are filled, and is called again when a test changes
        // them.
        assets->Initialize();
        // The joiner's own copy of the catalogue, as on a second phone.
        joinAssets = ScriptableObject::CreateInstance<LanAssets>();
        // Both catalogues hold the same sprite and template objects, so tests can compare sprites
        // by pointer.
        joinAssets->sprites = assets->sprites;
        joinAssets->prefabs = assets->prefabs;
        joinAssets->Initialize();

        hostScene = SceneManager::CreateScene(LEVEL);
        joinScene = SceneManager::CreateScene("Mirror Copy");
        h = Build(hostScene, sprite);
        j = Build(joinScene, sprite);
        hostWorld = std::make_unique<LanWorld>(assets);
        joinWorld = std::make_unique<LanWorld>(joinAssets);
        hw = hostWorld.get();
        jw = joinWorld.get();
        // The clocks are read through the fixture at each call, so a test moves time by changing a
        // number.
        hw->SetClock([this] { return hostClock; });
        jw->SetClock([this] { return joinClock; });
        // The flag tells host from mirror. The 7 is the generation, which packets must match.
        hw->Begin(hostScene, false, 7);
        // The joiner's scene has a name of its own, so the level's name is passed along with the
        // root objects. A packet naming another scene is refused.
        jw->Begin(joinScene.GetRootGameObjects(), LEVEL, true, 7);
    }

    // The host's next packet, applied on the joiner at the same moment.
    LanPacket Send(bool paused = false) {
        // The final 2 is a value to be carried across; the keyframe test reads it back as the
        // joiner's Failures.
        LanPacket p = hw->Capture(true, false, paused, 2);
        jw->Apply(p, nullptr, joinClock);
        return p;
    }
    // Moves both clocks by the same amount, which keeps them 40 s apart.
    void Advance(double seconds) {
        hostClock += seconds;
        joinClock += seconds;
    }
    // Goes from the host's object to its id and from there to the joiner's node. The result is
    // null when the joiner has no node with that id.
    Transform* Mirror(GameObject* hostObject) {
        const LanWorld::Node* n = jw->Find(hw->IdOf(hostObject->transform()));
        return n ? n->t.Get() : nullptr;
    }

    // Declared first, so it is built before the worlds and destroyed after them.
    EngineTestHost engine;
    LanAssets* assets = nullptr;
    LanAssets* joinAssets = nullptr;
    Sprite* sprite = nullptr;
    Sprite* other = nullptr;
    GameObject* crateTemplate = nullptr;
    Scene hostScene, joinScene;
    Level h, j;
    // Different starting points, as on two devices: a host time used as a local time would be 40 s
    // off.
    double hostClock = 10.0, joinClock = 50.0;
    std::unique_ptr<LanWorld> hostWorld, joinWorld;
    LanWorld* hw = nullptr;
    LanWorld* jw = nullptr;
};


// Packets written by hand, for what a host never sends.
struct BodyWriter {
    LanPacket body;
    LanWriter w{body};
    // Announces how many clone records follow; the caller has to write them next.
    void Head(int32_t epoch, const std::string& scene, int32_t sceneCount, int32_t spawns) {
        w.WriteInt32(epoch);
        w.WriteString(scene);
        w.WriteInt32(sceneCount);
        w.WriteBool(true);
        w.WriteBool(false);
        w.WriteBool(false);
        w.WriteInt32(0);
        w.WriteInt32(spawns);
    }
    // The ten floats are position, rotation and scale, with identity values except for x. Parent 0
    // means none. The flags name the component blocks that the caller must write right after.
    void Pose(int32_t id, int32_t parent, uint16_t flags, float x = 0) {
        w.WriteInt32(id);
        w.WriteBool(true);
        w.WriteInt32(parent);
        for (float v : {x, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}) w.WriteFloat(v);
        w.WriteBool(true);
        w.WriteUInt16(flags);
    }
    // A retired object is its id and a false, with no pose behind it.
    void Dead(int32_t id) {
        w.WriteInt32(id);
        w.WriteBool(false);
    }
};

// The header stays uncompressed and the body is deflated behind it. Generation and scene stand in
// both, so a test can make the two disagree.
LanPacket Wrap(uint8_t type, int32_t epoch, const std::string& scene, int32_t key, double clock,
               const LanPacket& body) {
    LanPacket p;
    LanWriter w(p);
    w.WriteByte(type);
    w.WriteInt32(epoch);
    w.WriteString(scene);
    w.WriteInt32(key);
    w.WriteDouble(clock);
    RawDeflate::Compress(body, p);
    return p;
}

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(LanWorldTest, NumbersBothScenesAlikeAndFreezesTheJoiner) {
    EXPECT_EQ(hw->SceneCount(), 9);
    EXPECT_EQ(jw->SceneCount(), 9);
    EXPECT_EQ(hw->IdOf(h.hero->transform()), 1);
    EXPECT_EQ(hw->IdOf(h.hand->transform()), 2);  // depth first, root first
    EXPECT_EQ(jw->IdOf(j.hand->transform()), 2);

    // Game logic went, presentation stayed; physics never steps on its own.
    EXPECT_EQ(j.hero->GetComponent<Wanderer>(), nullptr);
    EXPECT_NE(h.hero->GetComponent<Wanderer>(), nullptr);
    EXPECT_NE(j.hero->GetComponent<SpriteRenderer>(), nullptr);
    EXPECT_NE(j.label->GetComponent<Text>(), nullptr);
    EXPECT_NE(j.bar->GetComponent<Image>(), nullptr);
    // A mirrored image must not take touches.
    EXPECT_FALSE(j.bar->GetComponent<Image>()->raycastTarget());
    // Made kinematic and without its collider, the crate can be moved by packets alone.
    EXPECT_TRUE(j.crate->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(j.crate->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(Physics::simulationMode(), SimulationMode::Script);
    // A Wanderer left on the joiner's hero would have moved it to x = 5 after these steps.
    engine.Step(5);
    ExpectNear(j.hero->transform()->position(), Vector3::zero);
}

TEST_F(LanWorldTest, AKeyframeMirrorsEveryBlock) {
    h.hero->transform()->SetPosition({3, 4, 0});
    // The negative x checks that a mirrored sprite's flip survives the trip.
    h.hero->transform()->SetLocalScale({-1, 2, 1});
    h.hand->transform()->SetLocalPosition({0.5f, 0, 0});
    h.hand->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 30));
    auto* sr = h.hero->GetComponent<SpriteRenderer>();
    sr->SetSprite(other);
    sr->SetColor(Color(1, 0, 0, 0.5f));
    sr->SetFlipY(true);
    sr->SetDrawMode(SpriteDrawMode::Tiled);
    sr->SetSize({3, 1});
    sr->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    sr->SetSortingOrder(12);
    h.hand->GetComponent<LineRenderer>()->SetPositions({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    auto* cam = h.cam->GetComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(7.5f);
    cam->SetBackgroundColor(Color(0.1f, 0.2f, 0.3f, 1));
    cam->SetCullingMask(5);
    cam->SetClearFlags(CameraClearFlags::Depth);
    cam->SetNearClipPlane(0.5f);
    cam->SetFarClipPlane(80);
    h.canvas->GetComponent<CanvasGroup>()->SetAlpha(0.25f);
    auto* text = h.label->GetComponent<Text>();
    // The second word is a character outside the 16-bit range, which must cross in one piece.
    text->SetText("送葬 𝄞 ok");
    text->SetFontSize(31);
    text->SetColor(Color(0, 1, 0, 1));
    auto* image = h.bar->GetComponent<Image>();
    image->SetSprite(sprite);
    image->SetFillAmount(0.4f);
    image->SetColor(Color(0, 0, 1, 1));
    h.bar->GetComponent<RectTransform>()->SetAnchoredPosition({20, -5});
    h.mask->GetComponent<SpriteMask>()->SetSprite(other);
    h.mask->GetComponent<SpriteMask>()->SetAlphaCutoff(0.7f);
    // An inactive object is still captured, or the joiner could not learn that it was switched
    // off.
    h.crate->SetActive(false);

    Send();
    // A first keyframe lists the whole scene, touched or not.
    EXPECT_EQ(hw->LastCaptureNodes(), 9);
    EXPECT_EQ(jw->AppliedNodes(), 9);
    EXPECT_EQ(jw->AppliedKey(), 1);
    EXPECT_TRUE(jw->Started());
    EXPECT_EQ(jw->Failures(), 2);

    ExpectNear(j.hero->transform()->position(), {3, 4, 0});
    ExpectNear(j.hero->transform()->localScale(), {-1, 2, 1});
    ExpectNear(j.hand->transform()->localPosition(), {0.5f, 0, 0});
    // The dot product is the cosine of half the angle between the two rotations, so 0.9999 allows
    // about 1.6 degrees.
    EXPECT_GT(Quaternion::Dot(j.hand->transform()->localRotation(), Quaternion::Euler(0, 0, 30)), 0.9999f);
    auto* jsr = j.hero->GetComponent<SpriteRenderer>();
    EXPECT_EQ(jsr->sprite(), other);
    EXPECT_EQ(jsr->color(), Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(jsr->flipY());
    EXPECT_EQ(jsr->drawMode(), SpriteDrawMode::Tiled);
    EXPECT_EQ(jsr->size(), Vector2(3, 1));
    EXPECT_EQ(jsr->maskInteraction(), SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(jsr->sortingOrder(), 12);
    auto* jline = j.hand->GetComponent<LineRenderer>();
    ASSERT_EQ(jline->positionCount(), 3);
    ExpectNear(jline->GetPosition(1), {1, 1, 0});
    auto* jcam = j.cam->GetComponent<Camera>();
    EXPECT_TRUE(jcam->orthographic());
    EXPECT_FLOAT_EQ(jcam->orthographicSize(), 7.5f);
    EXPECT_EQ(jcam->cullingMask(), 5);
    EXPECT_EQ(jcam->clearFlags(), CameraClearFlags::Depth);
    EXPECT_FLOAT_EQ(jcam->nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(jcam->farClipPlane(), 80);
    EXPECT_FLOAT_EQ(j.canvas->GetComponent<CanvasGroup>()->alpha(), 0.25f);
    EXPECT_EQ(j.label->GetComponent<Text>()->text(), "送葬 𝄞 ok");
    EXPECT_EQ(j.label->GetComponent<Text>()->fontSize(), 31);
    EXPECT_EQ(j.bar->GetComponent<Image>()->sprite(), sprite);
    EXPECT_FLOAT_EQ(j.bar->GetComponent<Image>()->fillAmount(), 0.4f);
    EXPECT_EQ(j.bar->GetComponent<Image>()->color(), Color(0, 0, 1, 1));
    EXPECT_EQ(j.bar->GetComponent<RectTransform>()->anchoredPosition(),
              Vector2(20, -5));
    EXPECT_EQ(j.mask->GetComponent<SpriteMask>()->sprite(), other);
    EXPECT_FLOAT_EQ(j.mask->GetComponent<SpriteMask>()->alphaCutoff(), 0.7f);
    EXPECT_FALSE(j.crate->activeSelf());
}

TEST_F(LanWorldTest, FramesCarryOnlyWhatMovedSinceTheKeyframe) {
    LanPacket first = Send();
    EXPECT_EQ(first[0], LanWorld::KEYFRAME);
    Advance(0.034);
    // A frame is sent even when nothing moved; it just lists no nodes.
    LanPacket idle = Send();
    EXPECT_EQ(idle[0], LanWorld::FRAME);
    EXPECT_EQ(hw->LastCaptureNodes(), 0);
    EXPECT_EQ(hw->KeyVersion(), 1);

    // Frames are differences from the keyframe, not from the frame before. The joiner may skip
    // frames, so an object that has moved stays listed even after its return, or a skipped frame
    // could leave it in the wrong place.
    h.cam->transform()->SetPosition({0.5f, 0, 0});
    Advance(0.034);
    Send();
    EXPECT_EQ(hw->LastCaptureNodes(), 1);
    h.cam->transform()->SetPosition({0, 0, 0});  // back where the keyframe had it: still sent
    Advance(0.034);
    Send();
    EXPECT_EQ(hw->LastCaptureNodes(), 1);

    // By now more than a second has passed since the first keyframe, so the next one is due.
    Advance(1.0);
    EXPECT_EQ(Send()[0], LanWorld::KEYFRAME);
    EXPECT_EQ(hw->KeyVersion(), 2);
    // Asks for a keyframe 0.034 s later, long before the interval would bring one.
    hw->ForceKeyframe();
    Advance(0.034);
    EXPECT_EQ(Send()[0], LanWorld::KEYFRAME);
    EXPECT_EQ(jw->AppliedKey(), 3);
}

TEST_F(LanWorldTest, AJoinerWaitsForAKeyframeAndIgnoresStalePackets) {
    LanPacket key1 = hw->Capture(false, false, false, 0);
    Advance(0.034);
    h.hero->transform()->SetPosition({1, 0, 0});
    LanPacket frame1 = hw->Capture(false, false, false, 0);

    // A frame before any keyframe: ignored, even one of key version 0.
    BodyWriter zero;
    // Key 0 equals the joiner's applied key before any keyframe. Comparing the keys alone would
    // let this frame in and move the hero to x = 3, so the joiner must also know whether it has
    // started.
    zero.Head(7, LEVEL, 9, 0);
    zero.w.WriteInt32(1);
    zero.Pose(1, 0, 0, 3);
    zero.w.WriteInt32(0);
    jw->Apply(Wrap(LanWorld::FRAME, 7, LEVEL, 0, hostClock, zero.body), nullptr, joinClock);
    ExpectNear(j.hero->transform()->position(), Vector3::zero);
    jw->Apply(frame1, nullptr, joinClock);
    EXPECT_EQ(jw->AppliedNodes(), 0);
    ExpectNear(j.hero->transform()->position(), Vector3::zero);

    jw->Apply(key1, nullptr, joinClock);
    // Ignoring this frame earlier did not use it up; it lands once its keyframe has been applied.
    jw->Apply(frame1, nullptr, joinClock);
    EXPECT_EQ(jw->AppliedNodes(), 1);

    // A keyframe missed: its frames are ignored until the next keyframe lands.
    Advance(1.0);
    // Captured now but held back, so that the frame made against it arrives first.
    LanPacket key2 = hw->Capture(false, false, false, 0);
    Advance(0.034);
    h.hero->transform()->SetPosition({2, 0, 0});
    LanPacket frame2 = hw->Capture(false, false, false, 0);
    jw->Apply(frame2, nullptr, joinClock);
    EXPECT_EQ(jw->AppliedKey(), 1);
    EXPECT_EQ(jw->AppliedNodes(), 1);
    jw->Apply(key2, nullptr, joinClock);
    EXPECT_EQ(jw->AppliedKey(), 2);
    jw->Apply(key1, nullptr, joinClock);  // older keyframe: ignored
    EXPECT_EQ(jw->AppliedKey(), 2);
    // Frame 2 is accepted at last, because the key it was made against is now the applied one.
    jw->Apply(frame2, nullptr, joinClock);
    EXPECT_EQ(jw->AppliedNodes(), 1);
    jw->Apply(frame1, nullptr, joinClock);  // made against key 1: ignored
    EXPECT_EQ(jw->AppliedNodes(), 1);
}

TEST_F(LanWorldTest, PosesGlideJumpFlipAndSnapWhenPaused) {
    Send();
    // One cause per case: a short move, a long move, a change of sign in the scale, and a pause.
    struct Case {
        const char* name;
        Vector3 move;
        Vector3 scale;
        bool paused;
        bool glides;
    } cases[] = {
        {"one unit glides", {1, 0, 0}, {1, 1, 1}, false, true},
        {"five units jump", {5, 0, 0}, {1, 1, 1}, false, false},
        {"a flip is at once", {0.1f, 0, 0}, {-1, 1, 1}, false, false},
        {"paused snaps", {1, 0, 0}, {-1, 1, 1}, true, false},
    };
    // The cases build on each other. The third leaves the scale at -1 and the fourth keeps it, so
    // there the pause alone has to cause the snap.
    for (const auto& c : cases) {
        Transform* t = h.cam->transform();
        const Vector3 from = j.cam->transform()->position();
        t->SetPosition(t->position() + c.move);
        t->SetLocalScale(c.scale);
        Advance(1.0 / 30);
        Send(c.paused);
        jw->Render(joinClock + 0.02);  // render clock 0.02 s behind the new pose
        const Vector3 shown = j.cam->transform()->position();
        if (c.glides) {
            // The poses are 1/30 s apart and the render clock stands 0.02 s before the newer one,
            // which is 0.4 of the way. The camera must have left its old place without reaching
            // the new one.
            EXPECT_LT((shown - from).magnitude(), c.move.magnitude()) << c.name;
            EXPECT_GT((shown - from).magnitude(), 0.0f) << c.name;
        } else {
            ExpectNear(shown, t->position());
            ExpectNear(j.cam->transform()->localScale(), c.scale);
        }
        // 0.03 s later the render clock is 0.01 s past the pose, so the glide must have ended
        // exactly on it.
        jw->Render(joinClock + 0.05);
        ExpectNear(j.cam->transform()->position(), t->position());
    }
}

TEST_F(LanWorldTest, RenderStopsAdvancingWithoutPackets) {
    Send();
    Advance(1.0 / 30);
    h.cam->transform()->SetPosition({2, 0, 0});
    Send();
    // previous at t0, target at t0 + 1/30; the render clock runs at most 0.1 s past the arrival.
    jw->Render(joinClock - 1.0 / 60 + 0.04);
    // Rendering runs 0.04 s behind, which the 0.04 above cancels. That leaves the clock 1/60 s
    // before the target, half of the 1/30 s span, so half of the 2 units is shown.
    ExpectNear(j.cam->transform()->position(), {1, 0, 0}, 1e-3f);
    // Five seconds without a packet must not carry the camera beyond its last known place.
    jw->Render(joinClock + 5);
    ExpectNear(j.cam->transform()->position(), {2, 0, 0});
}

TEST_F(LanWorldTest, ClonesAreMadeOnceAndLeaveWithTheHost) {
    Send();
    GameObject* clone = Instantiate(crateTemplate, Vector3(2, 1, 0), Quaternion::identity);
    // The host has to report a clone itself, naming the template it was made from.
    hw->Spawned(crateTemplate, clone);
    ASSERT_EQ(hw->Spawns().size(), 1u);
    EXPECT_EQ(hw->Spawns()[0].first, LanWorld::FIRST_CLONE_ID);
    // A clone takes consecutive ids, root first, so its lid is one above it.
    EXPECT_EQ(hw->IdOf(clone->transform()->GetChild(0)), LanWorld::FIRST_CLONE_ID + 1);

    Advance(0.034);
    EXPECT_EQ(Send()[0], LanWorld::KEYFRAME);  // a new clone forces one
    Transform* mirror = Mirror(clone);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->parent(), nullptr);  // out of its staging object
    EXPECT_EQ(mirror->gameObject()->GetComponent<Wanderer>(), nullptr);
    ExpectNear(mirror->position(), {2, 1, 0});
    EXPECT_EQ(GameObject::Find("Replica staging"), nullptr);

    Advance(1.0);
    Send();  // lists the clone again: not made twice
    // Nine scene objects plus the clone and its lid. A second copy would make it 13.
    EXPECT_EQ(jw->NodeCount(), 11u);

    Object::DestroyImmediate(clone);
    Advance(0.034);
    // No call reports the destruction. Capture finds the dead clone, and the joiner then drops its
    // mirror and both ids.
    Send();
    EXPECT_EQ(hw->Spawns().size(), 0u);
    EXPECT_EQ(hw->NodeCount(), 9u);
    EXPECT_EQ(jw->NodeCount(), 9u);
    EXPECT_FALSE(mirror->IsAlive());
}

TEST_F(LanWorldTest, OnlyAMirrorApplies) {
    // The packet itself is valid, so it is the world's state that gets it refused: the host is no
    // mirror, and the fresh world has not begun.
    LanPacket p = hw->Capture(false, false, false, 0);
    EXPECT_THROW(hw->Apply(p, nullptr, 0), InvalidOperationException);
    LanWorld fresh(assets);
    EXPECT_THROW(fresh.Apply(p, nullptr, 0), InvalidOperationException);
}

TEST_F(LanWorldTest, AnUnregisteredTemplateIsLoggedAndNotTracked) {
    GameObject* loose = GameObject::CreateTemplate("Loose");
    GameObject* clone = Instantiate(loose);
    // The loose template is not in the catalogue, so the joiner could not build it. The host notes
    // the error and goes on without throwing.
    hw->Spawned(loose, clone);
    EXPECT_EQ(hw->LastError(), "未登记的生成资源：Loose");
    EXPECT_TRUE(hw->Spawns().empty());
    // A clone of a numbered scene object is tracked as a copy of it.
    GameObject* copy = Instantiate(h.hero);
    // The source may be given as a component. It resolves to the hero, scene id 1, and the count
    // of 2 covers the hero and its hand.
    hw->Spawned(h.hero->GetComponent<SpriteRenderer>(), copy);
    ASSERT_EQ(hw->Spawns().size(), 1u);
    EXPECT_TRUE(hw->Spawns()[0].sceneSource);
    EXPECT_EQ(hw->Spawns()[0].source, 1);
    EXPECT_EQ(hw->Spawns()[0].count, 2);
}

// An empty result means that nothing was thrown. It does not prove that the packet was applied,
// since stale ones are ignored without an error.
std::string FailureOf(LanWorld& world, const LanPacket& p, double arrival) {
    try {
        world.Apply(p, nullptr, arrival);
    } catch (const InvalidDataException& e) {
        return e.what();
    }
    return "";
}

TEST_F(LanWorldTest, RefusesCorruptPacketsWithTheirTexts) {
    using Build = std::function<void(BodyWriter&)>;
    // Writes just the node count; the nodes themselves are separate steps of a case.
    auto nodes = [](int32_t n) { return [n](BodyWriter& b) { b.w.WriteInt32(n); }; };
    auto noSounds = [](BodyWriter& b) { b.w.WriteInt32(0); };
    // Writes a valid head and then the given steps in order, so that a case spells out just the
    // part it breaks.
    auto plain = [&](std::vector<Build> middle) {
        return [=](BodyWriter& b) {
            b.Head(7, LEVEL, 9, 0);
            for (auto& m : middle) m(b);
        };
    };
    // The defaults make a valid header. A case overrides one of them to test the header, or leaves
    // them alone to test the body.
    struct Case {
        const char* name;
        Build body;
        std::string failure;
        uint8_t type = LanWorld::KEYFRAME;
        int32_t epoch = 7;
        std::string scene = LEVEL;
        double clock = 10;
    };
    std::string astral80, astral81;
    // Each of these characters takes two UTF-16 units, so 40 of them make 80, though they are 160
    // bytes in UTF-8. That still passes the length check and fails on the scene instead, while one
    // more letter makes 81.
    for (int i = 0; i < 40; ++i) astral80 += "𝄞";
    astral81 = astral80 + "a";
    const Case cases[] = {
        {"valid", plain({nodes(0), noSounds}), ""},
        {"header epoch differs", plain({nodes(0), noSounds}), "Scene generation differs", LanWorld::KEYFRAME, 8},
        {"body scene differs", [](BodyWriter& b) { b.Head(7, "Other", 9, 0); b.w.WriteInt32(0); b.w.WriteInt32(0); },
         "Scene generation differs"},
        {"scene count differs", [](BodyWriter& b) { b.Head(7, LEVEL, 10, 0); b.w.WriteInt32(0); b.w.WriteInt32(0); },
         "场景结构不一致，请在两台设备安装同一份 APK。"},
        {"80 units of astral characters", plain({nodes(0), noSounds}), "Scene generation differs", LanWorld::KEYFRAME,
         7, astral80},
        {"81 units", plain({nodes(0), noSounds}), "Invalid scene name", LanWorld::KEYFRAME, 7, astral81},
        {"infinite clock", plain({nodes(0), noSounds}), "Invalid clock", LanWorld::KEYFRAME, 7, LEVEL, INFINITY},
        {"negative node count", plain({nodes(-1)}), "Count outside limits"},
        {"too many nodes", plain({nodes(30001)}), "Count outside limits"},
        {"too many sounds", plain({nodes(0), [](BodyWriter& b) { b.w.WriteInt32(129); }}), "Count outside limits"},
        {"body ends early", plain({nodes(1)}), "World state ends early"},
        {"suffix", plain({nodes(0), noSounds, [](BodyWriter& b) { b.w.WriteByte(0); }}),
         "Unexpected world-state suffix"},
        {"unknown id", plain({nodes(1), [](BodyWriter& b) { b.Pose(12, 0, 0); }, noSounds}),
         "Unknown replicated object 12"},
        {"unknown clone id", plain({nodes(1), [](BodyWriter& b) { b.Pose(1000000, 0, 0); }, noSounds}),
         "Unknown replicated object 1000000"},
        {"missing parent", plain({nodes(1), [](BodyWriter& b) { b.Pose(1, 99, 0); }, noSounds}),
         "Missing replicated parent"},
        {"component lacking",
         plain({nodes(1),
                [](BodyWriter& b) {
                    // Object 3 is the camera, which has no sprite renderer. The block is written
                    // out in full, so that the component check fails and not the length of the
                    // body.
                    b.Pose(3, 0, LanWorld::BlockSprite);
                    b.w.WriteInt32(0);
                    for (int i = 0; i < 4; ++i) b.w.WriteFloat(1);
                    b.w.WriteBool(false);
                    b.w.WriteBool(false);
                    b.w.WriteByte(0);
                    b.w.WriteFloat(1);
                    b.w.WriteFloat(1);
                    b.w.WriteByte(0);
                },
                noSounds}),
         "Replicated component differs"},
        {"unknown flag bit", plain({nodes(1), [](BodyWriter& b) { b.Pose(1, 0, 0x400); }, noSounds}),
         "Unknown replicated component"},
        {"non-finite pose", plain({nodes(1), [](BodyWriter& b) { b.Pose(3, 0, 0, NAN); }, noSounds}),
         "Non-finite state"},
        {"huge pose", plain({nodes(1), [](BodyWriter& b) { b.Pose(3, 0, 0, 2e7f); }, noSounds}), "Non-finite state"},
        {"parent cycle",
         plain({nodes(1), [](BodyWriter& b) { b.Pose(1, 2, 0); }, noSounds}), "Replicated parent cycle"},
        {"retired then reused",
         plain({nodes(2), [](BodyWriter& b) { b.Dead(3); b.Pose(3, 0, 0); }, noSounds}),
         "A destroyed object was reused"},
        {"parent retired in the packet",
         plain({nodes(2), [](BodyWriter& b) { b.Dead(3); b.Pose(1, 3, 0); }, noSounds}),
         "A destroyed object was reused"},
        {"bad clear flags",
         plain({nodes(1),
                [](BodyWriter& b) {
                    b.Pose(3, 0, LanWorld::BlockCamera);
                    b.w.WriteBool(true);
                    b.w.WriteBool(true);
                    for (int i = 0; i < 6; ++i) b.w.WriteFloat(1);
                    b.w.WriteInt32(-1);
                    // The 9 is the one bad value in an otherwise complete camera block.
                    b.w.WriteByte(9);
                    b.w.WriteFloat(0.3f);
                    b.w.WriteFloat(100);
                },
                noSounds}),
         "Enumeration value outside range"},
        {"line too long",
         plain({nodes(1),
                [](BodyWriter& b) {
                    b.Pose(2, 1, LanWorld::BlockLine);
                    // One point over the 512 that a line may have. No points follow, since the
                    // count alone must be refused.
                    b.w.WriteInt32(513);
                },
                noSounds}),
         "Count outside limits"},
        {"malformed string length",
         [](BodyWriter& b) {
             b.w.WriteInt32(7);
             // These bytes stand where the length of the scene name belongs, right after the
             // generation, and no valid length can be read from them.
             for (int i = 0; i < 5; ++i) b.w.WriteByte(0xff);
         },
         "Malformed string length"},
        {"clone id below the clone range",
         [](BodyWriter& b) {
             b.Head(7, LEVEL, 9, 1);
             // A clone record is the first id, the source index, a flag for a scene source, and
             // the number of transforms. Id 5 already belongs to the scene.
             for (int32_t v : {5, 0}) b.w.WriteInt32(v);
             b.w.WriteBool(false);
             b.w.WriteInt32(2);
             b.w.WriteInt32(0);
             b.w.WriteInt32(0);
         },
         "Replicated id outside limits"},
        {"clone id overflow",
         [](BodyWriter& b) {
             b.Head(7, LEVEL, 9, 1);
             // With two transforms, the second id would exceed the 32-bit maximum, so the range
             // must be checked without overflowing.
             for (int32_t v : {2147483647, 0}) b.w.WriteInt32(v);
             b.w.WriteBool(false);
             b.w.WriteInt32(2);
             b.w.WriteInt32(0);
             b.w.WriteInt32(0);
         },
         "Replicated id outside limits"},
        {"overlapping clones",
         [](BodyWriter& b) {
             b.Head(7, LEVEL, 9, 2);
             // The first clone covers 1000000 and 1000001, and the second one starts at 1000001.
             for (int32_t first : {1000000, 1000001}) {
                 b.w.WriteInt32(first);
                 b.w.WriteInt32(0);
                 b.w.WriteBool(false);
                 b.w.WriteInt32(2);
             }
             b.w.WriteInt32(0);
             b.w.WriteInt32(0);
         },
         "Replicated id outside limits"},
        {"missing template",
         [](BodyWriter& b) {
             b.Head(7, LEVEL, 9, 1);
             // The catalogue holds a single template, at index 0, so index 4 leads nowhere.
             for (int32_t v : {1000000, 4}) b.w.WriteInt32(v);
             b.w.WriteBool(false);
             b.w.WriteInt32(2);
             b.w.WriteInt32(0);
             b.w.WriteInt32(0);
         },
         "Missing replicated prefab 4"},
        {"hierarchy differs",
         [](BodyWriter& b) {
             b.Head(7, LEVEL, 9, 1);
             for (int32_t v : {1000000, 0}) b.w.WriteInt32(v);
             b.w.WriteBool(false);
             // The template has two transforms, itself and its lid, not three.
             b.w.WriteInt32(3);
             b.w.WriteInt32(0);
             b.w.WriteInt32(0);
         },
         "Replicated prefab hierarchy differs"},
        {"too many clone transforms in one packet",
         [](BodyWriter& b) {
             b.Head(7, LEVEL, 9, 2000);
             // 2000 clones of 20 transforms add up to 40000. The ids are spaced 20 apart so that
             // they do not overlap. The template has just two transforms, so the total must be
             // checked before any clone is compared with it.
             for (int i = 0; i < 2000; ++i) {
                 b.w.WriteInt32(1000000 + i * 20);
                 b.w.WriteInt32(0);
                 b.w.WriteBool(false);
                 b.w.WriteInt32(20);
             }
             b.w.WriteInt32(0);
             b.w.WriteInt32(0);
         },
         "Count outside limits"},
    };
    for (const auto& c : cases) {
        BodyWriter b;
        c.body(b);
        LanPacket p = Wrap(c.type, c.epoch, c.scene, 1, c.clock, b.body);
        EXPECT_EQ(FailureOf(*jw, p, joinClock), c.failure) << c.name;
        // A refused packet changes nothing: the next valid keyframe still lands.
        if (!c.failure.empty()) {
            EXPECT_EQ(jw->AppliedKey(), 0) << c.name;
            // Two cases retire object 3 before they fail, so a world that applied nodes while
            // still reading would have lost it by now.
            EXPECT_TRUE(jw->Find(3)->t.Get()) << c.name;
            // The cycle case wants the hero placed under its own hand.
            EXPECT_EQ(j.hero->transform()->parent(), nullptr) << c.name;
        }
        // Starts over for the next case. Without this, the key applied by the valid case would
        // make later packets with key 1 look old.
        jw->Begin(joinScene.GetRootGameObjects(), LEVEL, true, 7);
    }
}

TEST_F(LanWorldTest, HeaderFailures) {
    LanPacket good = hw->Capture(false, false, false, 0);
    int32_t generation = 0;
    std::string scene;
    // The header can be read without a world, before anything is unpacked or applied.
    LanWorld::ReadHeader(good, generation, scene);
    EXPECT_EQ(generation, 7);
    EXPECT_EQ(scene, LEVEL);
    auto fails = [&](LanPacket p) {
        try {
            LanWorld::ReadHeader(p, generation, scene);
        } catch (const InvalidDataException& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    LanPacket frameType = good;
    frameType[0] = 5;
    // 18 bytes are too short for any snapshot and are refused outright, while the 19 bytes of the
    // next packet get as far as the name.
    LanPacket cut(good.begin(), good.begin() + 18);
    // A snapshot type, generation 7 in little-endian order and a name of 30 bytes, of which only
    // 13 fit into the 19 bytes.
    LanPacket shortName = {8, 7, 0, 0, 0, 30};
    shortName.resize(19, 'a');
    EXPECT_EQ(fails(frameType), "Invalid snapshot");
    EXPECT_EQ(fails(cut), "Invalid snapshot");
    EXPECT_EQ(fails({}), "Invalid snapshot");
    EXPECT_EQ(fails(shortName), "Snapshot header ends early");
}

TEST_F(LanWorldTest, RefusedPacketsCannotLockOutTheGeneration) {
    BodyWriter b;
    b.Head(7, LEVEL, 9, 0);
    b.w.WriteInt32(0);
    b.w.WriteByte(1);  // a sound count cut short: fails after the header was accepted
    // The highest possible key and a clock far in the future. If these were stored before the body
    // had been read to its end, the host's real keyframes would look old from then on.
    EXPECT_EQ(FailureOf(*jw, Wrap(LanWorld::KEYFRAME, 7, LEVEL, 2147483647, 1e8, b.body), joinClock),
              "World state ends early");
    Send();  // the host's own keyframe 1 at clock 10 still lands
    EXPECT_EQ(jw->AppliedKey(), 1);
    // A clock far ahead of the local time since the last packet is refused.
    BodyWriter ok;
    ok.Head(7, LEVEL, 9, 0);
    ok.w.WriteInt32(0);
    ok.w.WriteInt32(0);
    // The packet claims that 60 s have passed on the host, against one second here.
    EXPECT_EQ(FailureOf(*jw, Wrap(LanWorld::KEYFRAME, 7, LEVEL, 2, hostClock + 60, ok.body), joinClock + 1),
              "Snapshot out of sequence");
    // More keyframes than one per capture since the last packet.
    EXPECT_EQ(FailureOf(*jw, Wrap(LanWorld::KEYFRAME, 7, LEVEL, 1000, hostClock + 1, ok.body), joinClock + 1),
              "Snapshot out of sequence");
    EXPECT_EQ(jw->AppliedKey(), 1);
    // One key further and one second later on both clocks, which is a believable step.
    EXPECT_EQ(FailureOf(*jw, Wrap(LanWorld::KEYFRAME, 7, LEVEL, 2, hostClock + 1, ok.body), joinClock + 1), "");
}

TEST_F(LanWorldTest, TheHostStopsOnceWhenTheStateCannotBeSent) {
    // Lines of random points hardly compress: over the channel's limit, under the body budget.
    uint32_t seed = 1;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, and scales them to values from 0
        // to just under 256.
        return static_cast<float>(seed >> 8) / 65536.0f;
    };
    std::vector<Vector3> points(512);
    // 1100 lines of 512 points with three floats each come to 6,758,400 bytes of coordinates.
    for (int i = 0; i < 1100; ++i) {
        for (auto& p : points) p = {next(), next(), next()};
        GameObject::Create("Line", hostScene)->AddComponent<LineRenderer>()->SetPositions(points);
    }
    // The lines were added after the fixture's Begin, so the scene must be numbered again to
    // include them.
    hw->Begin(hostScene, false, 8);
    EXPECT_THROW(hw->Capture(false, false, false, 0), InvalidDataException);
    EXPECT_GT(hw->LastBodyBytes(), LanWorld::CHANNEL_LIMIT);
    EXPECT_LT(hw->LastBodyBytes(), LanWorld::BODY_BUDGET);
    EXPECT_FALSE(hw->Streaming());
    // The first failure has stopped the stream, so further captures return an empty packet instead
    // of throwing each time.
    EXPECT_TRUE(hw->Capture(false, false, false, 0).empty());  // no storm of failures
    // A new generation clears the stop, even though the lines are still there.
    hw->Begin(hostScene, false, 9);
    EXPECT_TRUE(hw->Streaming());
}

TEST_F(LanWorldTest, PlayingSoundsAreMirroredByPartnerSounds) {
    // Two clips of one name, one for each side's catalogue. At four seconds long, the sound is
    // still playing when it is captured.
    AudioClip* clip = AudioClip::Create("hum", 48000 * 4, 1, 48000);
    AudioClip* joinClip = AudioClip::Create("hum", 48000 * 4, 1, 48000);
    assets->clips = {clip};
    assets->Initialize();
    joinAssets->clips = {joinClip};
    joinAssets->Initialize();
    // With both volumes at one half, the mirrored sound is expected at 0.5 × 0.5 = 0.25.
    PlayerPrefs::SetFloat("MasterVolume", 0.5f);
    PlayerPrefs::SetFloat("SFXVolume", 0.5f);
    GameObject* runtime = GameObject::Create("Runtime");
    GameObject* speaker = GameObject::Create("Speaker", hostScene);
    speaker->transform()->SetPosition({4, 0, 0});
    auto* source = speaker->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetPitch(1.5f);
    source->Play();
    // This source plays too, but its clip is not in the catalogue, so it must be left out and the
    // count below stays at one.
    AudioSource* unlisted = GameObject::Create("Unlisted", hostScene)->AddComponent<AudioSource>();
    unlisted->SetClip(AudioClip::Create("other", 4800, 1, 48000));
    unlisted->Play();
    ASSERT_TRUE(source->isPlaying());

    LanPacket first = hw->Capture(true, false, false, 0);
    jw->Apply(first, runtime->transform(), joinClock);
    ASSERT_EQ(jw->SoundPlayerCount(), 1u);
    // Players are looked up by the instance id of the host's source, which ties a later packet to
    // the same player.
    AudioSource* player = jw->SoundPlayer(source->GetInstanceID());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->gameObject()->name(), "Partner sound");
    EXPECT_EQ(player->transform()->parent(), runtime->transform());
    // The joiner must play its own copy of the clip, not the host's object.
    EXPECT_EQ(player->clip(), joinClip);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FLOAT_EQ(player->volume(), 0.25f);
    EXPECT_FLOAT_EQ(player->pitch(), 1.5f);
    ExpectNear(player->transform()->position(), {4, 0, 0});

    // No stop message is needed: a sound that the next packet does not list has its player
    // removed.
    source->Stop();
    Advance(0.2);
    jw->Apply(hw->Capture(true, false, false, 0), runtime->transform(), joinClock);
    EXPECT_EQ(jw->SoundPlayerCount(), 0u);
    EXPECT_FALSE(player->IsAlive());
    // Preferences are shared beyond this fixture, so the volumes set above must not reach other
    // tests.
    PlayerPrefs::DeleteAll();
}

}  // namespace
}  // namespace qm
