/*
 * Checks the meshes built for lines and the simulation of particles. The line tests mostly call
 * the mesh builder directly and measure its vertices, while the particle tests start from a shared
 * seeded system, change its settings and advance it by a single simulation call, by host frames or
 * by direct steps. Fixed seeds and step lengths make the expected counts and positions repeatable.
 */
#include "RenderTestSupport.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace qm::test {
namespace {

using LineTest = RenderFixture;
using ParticleTest = RenderFixture;

TEST_F(LineTest, StripFollowsPositionsWidthAndGradient) {
    GameObject* g = GameObject::Create("Rope");
    auto* line = g->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {2, 0, 0});
    line->SetPosition(2, {4, 0, 0});
    line->SetWidth(1.0f, 0.5f);
    line->SetColors(Color::red, Color::blue);
    EXPECT_THROW(line->SetPosition(3, {}), ArgumentOutOfRangeException);
    std::vector<Vertex2D> v;
    std::vector<uint32_t> idx;
    line->BuildMesh(v, idx);
    // Each of the 3 points gives 2 vertices, one per side, and each of the 2 segments gives 2
    // triangles, so 2 * 2 * 3 = 12 indices.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(idx.size(), 12u);
    EXPECT_NEAR(v[0].position.y - v[1].position.y, 1.0f, 1e-5f);   // start width
    EXPECT_NEAR(v[4].position.y - v[5].position.y, 0.5f, 1e-5f);   // end width
    EXPECT_NEAR(v[2].position.y - v[3].position.y, 0.75f, 1e-5f);  // halfway
    EXPECT_EQ(v[0].color.r, 255);
    EXPECT_EQ(v[5].color.b, 255);
    // Local space moves with the object; caps add fans at both ends.
    line->SetUseWorldSpace(false);
    g->transform()->SetPosition({0, 10, 0});
    line->SetNumCapVertices(2);
    // The same vectors are passed again, so the count below also shows that building replaces
    // their content instead of appending to it.
    line->BuildMesh(v, idx);
    // The first point now sits at y = 10, and half of the start width of 1 puts its upper vertex
    // at 10.5.
    EXPECT_NEAR(v[0].position.y, 10.5f, 1e-4f);
    // With 2 cap vertices each end gets a fan of 3 triangles: 2 ends * 3 triangles * 3 indices =
    // 18 more, 30 in all.
    EXPECT_EQ(idx.size(), 12u + 2 * 3 * 3);
    MakeCamera("Cam", {0, 10, -10});
    host.Step();
    ASSERT_EQ(backend->records().size(), 1u);
    EXPECT_EQ(backend->records()[0].shader, "Line");
}

TEST_F(LineTest, ARightAngleCornerIsMitred) {
    auto* line = GameObject::Create("Corner")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    line->SetWidth(1.0f, 1.0f);
    std::vector<Vertex2D> v;
    std::vector<uint32_t> idx;
    line->BuildMesh(v, idx);
    ASSERT_EQ(v.size(), 6u);
    // At a 90 degree turn the joint runs along the diagonal. Half the width, 0.5, is stretched by
    // 1 / cos(45°) to about 0.707 on each side, so the two vertices are 1.414 apart and both arms
    // keep their full width.
    EXPECT_NEAR((v[2].position - v[3].position).magnitude(), std::sqrt(2.0f), 1e-5f);
}

TEST_F(LineTest, DegenerateLinesDrawNothing) {
    auto* line = GameObject::Create("L")->AddComponent<LineRenderer>();
    std::vector<Vertex2D> v;
    std::vector<uint32_t> idx;
    // Two equal points give a segment without a direction, so there is no side to widen towards;
    // the NaN point below has the same effect.
    line->SetPositions({{1, 1, 0}, {1, 1, 0}});
    line->BuildMesh(v, idx);
    EXPECT_TRUE(idx.empty());
    line->SetPositions({{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}});
    line->BuildMesh(v, idx);
    EXPECT_TRUE(idx.empty());
    line->SetPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 0);
}

ParticleSystem* MakeSystem(uint32_t seed) {
    auto* ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
    // Emptied before seeding, so that no particle made under other settings or another seed
    // remains.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->SetUseAutoRandomSeed(false);
    ps->SetRandomSeed(seed);
    ps->main.startLifetime = {1.0f, 2.0f};
    ps->main.startSpeed = {1.0f, 3.0f};
    ps->main.gravityModifier = 0.5f;
    ps->emission.rateOverTime = 50.0f;
    ps->emission.bursts = {{0.0f, 7, 1, 0.01f}};
    return ps;
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    ParticleSystem* a = MakeSystem(42);
    ParticleSystem* b = MakeSystem(42);
    ParticleSystem* c = MakeSystem(43);
    for (ParticleSystem* p : {a, b, c}) p->Simulate(0.5f, true, true, true);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    // More than the burst's 7 shows that the steady rate emitted too, and makes reading index 0
    // below valid.
    ASSERT_GT(a->particleCount(), 7);
    for (int i = 0; i < a->particleCount(); ++i) {
        EXPECT_EQ(a->particles()[static_cast<size_t>(i)].position, b->particles()[static_cast<size_t>(i)].position);
    }
    EXPECT_NE(a->particles()[0].position, c->particles()[0].position);
    EXPECT_TRUE(a->isPaused());
    EXPECT_NEAR(a->time(), 0.5f, 1e-4f);
    // Burst of 7 at time 0 plus 50 a second for half a second.
    EXPECT_EQ(a->particleCount(), 7 + 25);
}

TEST_F(ParticleTest, PlayStopClearAndFrames) {
    ParticleSystem* ps = MakeSystem(1);
    ps->main.loop = false;
    ps->main.duration = 0.2f;
    ps->main.startLifetime = {0.3f, 0.3f};
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    host.Step(6, 0.05f);  // 0.3 s: emission over after 0.2 s
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isEmitting());
    // Now at 0.8 s. The last particles were born by 0.2 s and live 0.3 s, so all are gone after
    // 0.5 s.
    host.Step(10, 0.05f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    host.Step(2, 0.05f);
    const int n = ps->particleCount();
    ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    EXPECT_FALSE(ps->isPlaying());
    host.Step(1, 0.05f);
    EXPECT_LE(ps->particleCount(), n);  // still alive, none new
    ps->Pause();
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    ParticleSystem::EmitParams at;
    at.position = Vector3(3, 4, 0);
    at.velocity = Vector3::zero;
    ps->Emit(at, 1);
    EXPECT_EQ(ps->particles().back().position, Vector3(3, 4, 0));
    // The 5 plain particles and the placed one already fill a limit of 6, so the next call may add
    // none.
    ps->main.maxParticles = 6;
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 6);
    ps->main.maxParticles = 8;
    // Room is left for 8 - 6 = 2. Adding the request to the current count would overflow an int,
    // so the limit has to be applied without that sum.
    ps->Emit(std::numeric_limits<int>::max());  // bounded by the room left, at once
    EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleTest, CollisionPlaneBouncesParticles) {
    ParticleSystem* ps = MakeSystem(5);
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -1, 0});
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.gravityModifier = 1.0f;
    ps->shape.enabled = false;
    // Rate and bursts are switched off so that the particle emitted by hand is the only one, and
    // index 0 is sure to be it.
    ps->emission.rateOverTime = 0;
    ps->emission.bursts.clear();
    ps->collision.enabled = true;
    ps->collision.plane = floor->transform();
    ps->collision.bounce = 0.5f;
    ps->Play();
    ParticleSystem::EmitParams p;
    p.position = Vector3::zero;
    p.velocity = Vector3::zero;
    p.startLifetime = 10.0f;
    ps->Emit(p, 1);
    // 100 steps of 0.02 s make 2 s, well within the 10 s lifetime, so the particle still exists
    // when it is read. The check allows a small tolerance below the plane at y = -1.
    for (int i = 0; i < 100; ++i) ps->Step(0.02f);
    EXPECT_GE(ps->particles()[0].position.y, -1.0001f);
}

TEST_F(ParticleTest, ABounceOfOneSendsAParticleOffATiltedPlaneAtItsSpeed) {
    ParticleSystem* ps = MakeSystem(5);
    GameObject* slope = GameObject::Create("Slope");
    slope->transform()->SetPosition({0, -1, 0});
    slope->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // With no gravity and no dampening, the bounce alone can change the velocity.
    ps->main.gravityModifier = 0;
    ps->shape.enabled = false;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts.clear();
    ps->collision.enabled = true;
    ps->collision.plane = slope->transform();
    ps->collision.bounce = 1.0f;
    ps->collision.dampen = 0;
    ps->Play();
    ParticleSystem::EmitParams p;
    p.position = Vector3::zero;
    p.velocity = {0, -2, 0};
    p.startLifetime = 10.0f;
    ps->Emit(p, 1);
    // At 2 units a second the particle meets the plane 1 unit below after 0.5 s, about halfway
    // through this 1 s run. The remaining steps would reveal a second, false bounce.
    for (int i = 0; i < 50; ++i) ps->Step(0.02f);
    const Vector3 n = slope->transform()->up();
    const Vector3 v = ps->particles()[0].velocity;
    // The normal is (-0.5, 0.866), so the velocity (0, -2) has a part of -1.732 along it.
    // Reflection flips that to +1.732 and leaves the part along the slope alone, giving about
    // (-1.732, 1), again of length 2.
    EXPECT_NEAR(Vector3::Dot(v, n), 2 * std::cos(30 * Mathf::Deg2Rad), 1e-4f) << "moving away";
    EXPECT_NEAR(v.magnitude(), 2.0f, 1e-4f);
}

}  // namespace
}  // namespace qm::test
