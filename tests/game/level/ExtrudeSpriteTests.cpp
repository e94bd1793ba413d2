/*
 * Checks how a 2D outline becomes a prism mesh and how a component swaps its PolygonCollider2D for
 * a MeshCollider built from that prism. The first tests call the static mesh functions directly
 * and destroy each mesh themselves. The others build objects, step the host and then inspect the
 * collider and what physics does with it. The swap happens in an object's first step, so options,
 * offset and enabled state have to be set before it. The last fixture feeds the same path from a
 * scene file on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/BuildList.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMessages.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Module.h"
#include "engine/render/Mesh.h"
#include "game/level/ExtrudeSprite.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Counter-clockwise seen from +z; the index lists expected below depend on this order and on which
// corner comes first.
const std::vector<Vector2> SQUARE = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

EngineOptions Headless() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

void ExpectVertices(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected) {
    // ASSERT leaves only this helper, which is enough to keep the loop from indexing past the
    // shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_TRUE(actual[i] == expected[i]) << "vertex " << i << " " << actual[i].ToString();
}

class ExtrudeSpriteTest : public ::testing::Test {
protected:
    // Each step advances by exactly one fixed time step, so the simulated time depends on n and
    // not on the speed of the machine.
    void Steps(int n) { host.Step(n, Time::fixedDeltaTime()); }
    // An object with an outline and an extruder, as a level scene holds them.
    ExtrudeSprite* Outlined(std::vector<Vector2> points, const Vector3& at = Vector3::zero) {
        GameObject* g = GameObject::Create("rock");
        g->transform()->SetPosition(at);
        // The outline is in local coordinates and the component does not convert it when added, so
        // a test can still change both before the first step.
        g->AddComponent<PolygonCollider2D>()->SetPoints(std::move(points));
        return g->AddComponent<ExtrudeSprite>();
    }
    Rigidbody* Ball(const Vector3& at) {
        GameObject* g = GameObject::Create("ball");
        g->transform()->SetPosition(at);
        // With this radius a ball at rest has its centre 0.25 above the surface.
        g->AddComponent<SphereCollider>()->SetRadius(0.25f);
        return g->AddComponent<Rigidbody>();
    }
    EngineTestHost host{Headless()};
};

TEST_F(ExtrudeSpriteTest, TheUnitSquareBecomesAClosedPrism) {
    Mesh* mesh = ExtrudeSprite::CreateMesh(SQUARE, 0.5f, -0.5f);
    // The front corners come first in outline order and the back ones follow in the same order, so
    // the partner of corner i is i + 4.
    ExpectVertices(mesh->vertices(), {{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f},
                                      {0, 0, -0.5f}, {1, 0, -0.5f}, {1, 1, -0.5f}, {0, 1, -0.5f}});
    // Two triangles for each face and two for each of four edges make 12, or 36 indices. An edge
    // from i to its successor j gives (i, j, i + 4) and (j, j + 4, i + 4), and the last edge
    // wraps: i = 3, j = 0 gives 3, 0, 7 and 0, 4, 7.
    const std::vector<int32_t> expected = {
        3, 2, 1, 1, 0, 3,                                        // front, as triangulated
        5, 6, 7, 7, 4, 5,                                        // back, each reversed
        0, 1, 4, 1, 5, 4, 1, 2, 5, 2, 6, 5, 2, 3, 6, 3, 7, 6, 3, 0, 7, 0, 4, 7,  // two per edge
    };
    EXPECT_EQ(mesh->triangles(), expected);
    EXPECT_TRUE(mesh->bounds().min() == Vector3(0, 0, -0.5f));
    EXPECT_TRUE(mesh->bounds().max() == Vector3(1, 1, 0.5f));
    ASSERT_EQ(mesh->normals().size(), 8u);
    // As built, every face looks into the prism (front corners' normals toward -z, back ones' toward +z).
    EXPECT_LT(mesh->normals()[0].z, 0.0f);
    EXPECT_GT(mesh->normals()[4].z, 0.0f);

    ExtrudeSprite::FlipMesh(mesh);
    std::vector<int32_t> flipped = expected;
    // Swapping two indices reverses the winding: 3, 2, 1 becomes 2, 3, 1. The vertices stay where
    // they are.
    for (size_t t = 0; t < flipped.size(); t += 3) std::swap(flipped[t], flipped[t + 1]);
    EXPECT_EQ(mesh->triangles(), flipped);
    EXPECT_GT(mesh->normals()[0].z, 0.0f);  // normals recomputed: now outward
    EXPECT_LT(mesh->normals()[4].z, 0.0f);
    Object::DestroyImmediate(mesh);
}

TEST_F(ExtrudeSpriteTest, DepthsAreClampedToTheirSideOfZero) {
    struct Case {
        // The front depth is held at 0 or above and the back depth at 0 or below. So (2, 3)
        // becomes (2, 0), and (-1, 1) collapses to (0, 0), a flat prism that still has all its 36
        // indices.
        float front, back, expectFront, expectBack;
    } cases[] = {{0.5f, -0.5f, 0.5f, -0.5f}, {-1, 1, 0, 0}, {2, 3, 2, 0}, {-2, -0.25f, 0, -0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.front << " " << c.back);
        Mesh* mesh = ExtrudeSprite::CreateMesh(SQUARE, c.front, c.back);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(mesh->vertices()[i].z, c.expectFront);
            EXPECT_EQ(mesh->vertices()[4 + i].z, c.expectBack);
        }
        EXPECT_EQ(mesh->triangles().size(), 36u);
        Object::DestroyImmediate(mesh);
    }
}

TEST_F(ExtrudeSpriteTest, AnOutlineWithoutTrianglesKeepsOnlyItsSides) {
    struct Case {
        const char* name;
        // None of these outlines yields face triangles, but each edge still gives two side
        // triangles, six indices per point. Two points count as two edges, there and back, which
        // makes 12 indices.
        std::vector<Vector2> outline;
    } cases[] = {
        {"two points", {{0, 0}, {2, 0}}},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Mesh* mesh = ExtrudeSprite::CreateMesh(c.outline, 0.5f, -0.5f);
        EXPECT_EQ(mesh->vertexCount(), static_cast<int>(2 * c.outline.size()));
        EXPECT_EQ(mesh->triangles().size(), 6 * c.outline.size());
        // One warning per mesh, not one for the front and another for the back.
        EXPECT_EQ(log.Count(LogType::Warning), 1u);
        Object::DestroyImmediate(mesh);
    }
}

TEST_F(ExtrudeSpriteTest, AtStartTheOutlineIsReplacedByAMeshColliderThatIsGround) {
    // A slope from (-4, 0) up to (4, 2) over a flat base at y = -1, placed at x = 10.
    ExtrudeSprite* slope = Outlined({{-4, -1}, {4, -1}, {4, 2}, {-4, 0}}, {10, 0, 0});
    GameObject* g = slope->gameObject();
    // One step is enough for the swap. It also removes the outline, so a PolygonCollider2D pointer
    // taken earlier must not be used afterwards.
    Steps(1);
    EXPECT_EQ(g->GetComponent<PolygonCollider2D>(), nullptr);
    auto* collider = g->GetComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->convex());
    EXPECT_FALSE(collider->isTrigger());
    EXPECT_TRUE(collider->enabled());
    // Four outline points give two rings of four vertices and the same 36 indices as the unit
    // square.
    EXPECT_EQ(collider->sharedMesh().vertices.size(), 8u);
    EXPECT_EQ(collider->sharedMesh().triangles.size(), 36u);
    // Rays down meet the sloped top where the outline says: y = 1 + x / 4 around its centre.
    for (float x : {-3.0f, 0.0f, 2.5f}) {
        SCOPED_TRACE(x);
        RaycastHit hit;
        // The outline is local and the object sits at x = 10, so the ray adds 10. At x = -3 the
        // expected height is 0.25 and at x = 2.5 it is 1.625.
        ASSERT_TRUE(Physics::Raycast({10 + x, 10, 0}, Vector3::down, hit, 20));
        EXPECT_NEAR(hit.point.y, 1 + x / 4, 1e-3f);
    }
    // A ball dropped on the flat part of a second prism comes to rest on its top.
    Outlined({{-2, -1}, {2, -1}, {2, 0}, {-2, 0}}, {-10, 0, 0});
    // This prism is created after the first step and is converted during the steps below, before
    // the ball has fallen to its top at y = 0.
    Rigidbody* ball = Ball({-10, 1, 0});
    Steps(100);
    EXPECT_NEAR(ball->position().y, 0.25f, 0.02f);
    // The top is level, so the ball must not drift sideways.
    EXPECT_NEAR(ball->position().x, -10, 0.05f);
}

// Counts the trigger messages its object receives.
struct TriggerCount : ScriptBehaviour, PhysicsMessages {
    QM_OBJECT(TriggerCount, ScriptBehaviour)
public:
    int enters = 0;
    // Counts every entry, whichever collider caused it.
    void OnTriggerEnter(Collider*) override { ++enters; }
};

TEST_F(ExtrudeSpriteTest, OptionsFlipTriggerAndAnOffsetOutline) {
    ExtrudeSprite* zone = Outlined({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    // Asking for a trigger also makes the collider convex, unlike the solid one in the test above.
    zone->makeTrigger = true;
    zone->flipMesh = true;
    // Moves the outline from y -1..1 down to -4..-2, clear of the ball that starts at y = 0.
    zone->gameObject()->GetComponent<PolygonCollider2D>()->SetOffset({0, -3});
    auto* count = zone->gameObject()->AddComponent<TriggerCount>();
    Rigidbody* ball = Ball({0, 0, 0});
    // Long enough for the ball to fall past the bottom of the zone at -4, as the last position
    // check requires.
    Steps(60);
    auto* collider = zone->gameObject()->GetComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->convex());
    EXPECT_TRUE(collider->isTrigger());
    // The offset moved the outline down: the ball fell into the zone and through it.
    EXPECT_EQ(collider->sharedMesh().vertices[0].y, -4.0f);
    // Passing right through is one entry, not one for each step spent inside.
    EXPECT_EQ(count->enters, 1);
    EXPECT_LT(ball->position().y, -5.0f);
    // Flipped: the first two indices of each triangle swapped.
    Mesh* plain = ExtrudeSprite::CreateMesh({{-1, -4}, {1, -4}, {1, -2}, {-1, -2}}, 0.5f, -0.5f);
    std::vector<int32_t> triangles = plain->triangles();
    for (size_t t = 0; t < triangles.size(); t += 3) std::swap(triangles[t], triangles[t + 1]);
    EXPECT_EQ(collider->sharedMesh().triangles, triangles);
    Object::DestroyImmediate(plain);
}

TEST_F(ExtrudeSpriteTest, ADisabledOutlineGivesADisabledColliderAndNoOutlineOnlyAWarning) {
    ExtrudeSprite* off = Outlined(SQUARE);
    off->gameObject()->GetComponent<PolygonCollider2D>()->SetEnabled(false);
    GameObject* bare = GameObject::Create("bare");
    bare->AddComponent<ExtrudeSprite>();
    // Capturing starts after both objects exist, so the warning found below was logged during the
    // step and not when the component was added.
    LogCapture log;
    Steps(1);
    auto* collider = off->gameObject()->GetComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->enabled());
    // The probe sits at the centre of the square, where an enabled collider would be hit.
    EXPECT_FALSE(Physics::CheckSphere({0.5f, 0.5f, 0}, 0.1f));
    EXPECT_EQ(bare->GetComponent<MeshCollider>(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Warning, "no PolygonCollider2D"));
}

// Writes a small asset folder with one scene and points the engine at it, so the component gets
// its fields from a file instead of from code. The global asset root and build list are changed
// for each test and put back afterwards.
class ExtrudeSpriteSceneTest : public ExtrudeSpriteTest {
protected:
    void SetUp() override {
        _root = fs::path(QM_TEST_DATA_DIR) / "extrude-scene";
        // Clears anything left by a run that ended before its TearDown.
        fs::remove_all(_root);
        fs::create_directories(_root / "Scenes");
        // The stream is a temporary, closed at the end of the statement, so each file is complete
        // on disk before the engine reads it.
        std::ofstream(_root / "build-list.json") << R"({"scenes": ["Scenes/Rocks"]})";
        std::ofstream(_root / "Scenes/Rocks.scene.json") << R"({"objects": [
  {"name": "Rock", "components": [
    {"type": "Transform", "fields": {"localPosition": [2, 0, 0]}},
    {"type": "PolygonCollider2D", "fields": {"offset": [0, 1], "points": [[0, 0], [3, 0], [3, 1], [0, 1]]}},
    {"type": "ExtrudeSprite", "fields": {"frontDistance": 2, "backDistance": -1, "makeTrigger": false,
                                         "extrudeColor": [0.5, 0.5, 0.5, 1]}}]}
]})";
        SetAssetRoot(_root.string());
        // Has to follow the change of root, since the list is read from there.
        BuildList::Reload();
        AssetLoader::Install();
    }
    void TearDown() override {
        AssetLoader::UnloadAll();
        SetAssetRoot("");
        // Reloaded under the reset root, so the scene listed here does not stay known to later
        // tests.
        BuildList::Reload();
        fs::remove_all(_root);
    }
    fs::path _root;
};

TEST_F(ExtrudeSpriteSceneTest, AnOutlineFromASceneFileBecomesItsPrism) {
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Rocks"));
    GameObject* rock = GameObject::Find("Rock");
    ASSERT_NE(rock, nullptr);
    auto* extrude = rock->GetComponent<ExtrudeSprite>();
    ASSERT_NE(extrude, nullptr);
    EXPECT_EQ(extrude->frontDistance, 2.0f);
    EXPECT_EQ(extrude->extrudeColor.r, 0.5f);
    auto* outline = rock->GetComponent<PolygonCollider2D>();
    ASSERT_NE(outline, nullptr);
    // Before the first step the outline is still there, with the points as the file gave them.
    EXPECT_EQ(outline->points().size(), 4u);
    Steps(1);
    auto* collider = rock->GetComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    // The offset raises y by 1 and the file's distances give z = 2 and z = -1. The object's
    // position is not in the vertices; it comes in through the transform.
    ExpectVertices(collider->sharedMesh().vertices, {{0, 1, 2}, {3, 1, 2}, {3, 2, 2}, {0, 2, 2},
                                                      {0, 1, -1}, {3, 1, -1}, {3, 2, -1}, {0, 2, -1}});
    RaycastHit hit;
    // World x = 3.5 is local 1.5, inside the outline's 0 to 3, and z = 1.5 is within the front
    // depth of 2. The top lies at 1 + 1 = 2.
    ASSERT_TRUE(Physics::Raycast({3.5f, 10, 1.5f}, Vector3::down, hit, 20));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({3.5f, 10, 2.5f}, Vector3::down, 20));  // beyond the front depth
    // The message is streamed only when the check fails, and then at least one entry exists, so
    // index 0 is not read from an empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries()[0].message;
}

}  // namespace
}  // namespace qm

// The component sits in an unnamed namespace but can still be named through qm within this file,
// so its registration has to stay here.
QM_MODULE(game_level_tests) { qm::RegisterTypes<qm::TriggerCount>(); }

namespace qm {
// The reflected name differs from the class name.
QM_REGISTER(TriggerCount) { t.Name("LevelTestTriggerCount"); }
}  // namespace qm
