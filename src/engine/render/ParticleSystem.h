#pragma once
// The particle system subset the game uses. A system plays when asked (or
// on awake with playOnAwake), emits over time and in bursts from its
// shape, moves its particles under gravity and an optional collision
// plane, and is simulated once per frame just before drawing. Everything
// random draws from the system's own generator, seeded by randomSeed (a
// new seed at each Play from the start when useAutoRandomSeed is set), so
// a seed always gives the same particles.
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"

namespace qm {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
QM_DECLARE_ENUM(ParticleSystemSimulationSpace)
enum class ParticleSystemShapeType { Sphere = 0, Box = 5, Cone = 4, Circle = 10 };
QM_DECLARE_ENUM(ParticleSystemShapeType)
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
QM_DECLARE_ENUM(ParticleSystemStopBehavior)

// A value picked uniformly between min and max for each particle.
struct ParticleRange {
    QM_TYPE(ParticleRange, NoBase)
    float min = 1.0f;
    float max = 1.0f;
};

struct ParticleMainModule {
    QM_TYPE(ParticleMainModule, NoBase)
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    ParticleRange startLifetime{5.0f, 5.0f};
    ParticleRange startSpeed{5.0f, 5.0f};
    float startSpeedMultiplier = 1.0f;
    ParticleRange startSize{1.0f, 1.0f};
    Color startColor = Color::white;
    float gravityModifier = 0.0f;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    int maxParticles = 1000;
};

struct ParticleBurst {
    QM_TYPE(ParticleBurst, NoBase)
    float time = 0.0f;
    int count = 30;
    int cycleCount = 1;       // 0: every interval for ever
    float repeatInterval = 0.01f;
};

struct ParticleEmissionModule {
    QM_TYPE(ParticleEmissionModule, NoBase)
    bool enabled = true;
    float rateOverTime = 10.0f;
    float rateOverTimeMultiplier = 1.0f;
    std::vector<ParticleBurst> bursts;
};

struct ParticleShapeModule {
    QM_TYPE(ParticleShapeModule, NoBase)
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25.0f;   // cone half angle, degrees
    float radius = 1.0f;
    Vector3 scale{1.0f, 1.0f, 1.0f};  // box size
};

struct ParticleColorOverLifetimeModule {
    QM_TYPE(ParticleColorOverLifetimeModule, NoBase)
    bool enabled = false;
    Gradient color;
};

struct ParticleSizeOverLifetimeModule {
    QM_TYPE(ParticleSizeOverLifetimeModule, NoBase)
    bool enabled = false;
    AnimationCurve size;
};

// Particles bounce off the plane through the transform's position whose
// normal is the transform's up axis.
struct ParticleCollisionModule {
    QM_TYPE(ParticleCollisionModule, NoBase)
    bool enabled = false;
    Ref<Transform> plane;
    float dampen = 0.0f;         // share of speed lost along the plane
    float bounce = 1.0f;         // share of speed kept across it
    float lifetimeLoss = 0.0f;   // share of the start lifetime lost per hit
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    float startSize = 1.0f;
    Color startColor = Color::white;
};

class ParticleSystem : public Renderer {
    QM_OBJECT(ParticleSystem, Renderer)
public:
    struct EmitParams {
        std::optional<Vector3> position;
        std::optional<Vector3> velocity;
        std::optional<float> startSize;
        std::optional<float> startLifetime;
        std::optional<Color> startColor;
        bool applyShapeToPosition = false;
    };

    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetimeModule colorOverLifetime;
    ParticleSizeOverLifetimeModule sizeOverLifetime;
    ParticleCollisionModule collision;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    // Fast-forwards by t seconds (in 0.02 s steps with fixedTimeStep), from the
    // start with restart; the system is paused afterwards.
    void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);

    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _paused; }
    bool isStopped() const { return !_playing && !_paused && _particles.empty(); }
    bool isEmitting() const { return _playing && _emitting; }
    // Still emitting or holding live particles.
    bool HasActivity() const { return isEmitting() || !_particles.empty(); }
    float time() const { return _time; }
    void SetTime(float value) { _time = value >= 0.0f ? value : 0.0f; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    uint32_t randomSeed() const { return _randomSeed; }
    // Takes effect at the next restart (Play from stopped, or Simulate with restart).
    void SetRandomSeed(uint32_t seed) { _randomSeed = seed; }
    bool useAutoRandomSeed() const { return _useAutoRandomSeed; }
    void SetUseAutoRandomSeed(bool value) { _useAutoRandomSeed = value; }

    // One simulation step of every playing system (the pipeline calls it).
    static void UpdateAll(float deltaTime);
    void Step(float dt);

    Bounds bounds() const override;
    void Draw(RenderBatcher& batcher, const Camera& camera) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    template <class F>
    void ForEach(bool withChildren, F&& f);
    void Restart();
    float Random01();
    float Pick(const ParticleRange& r) { return r.min + (r.max - r.min) * Random01(); }
    void EmitOne(const EmitParams* params);

    uint32_t _randomSeed = 0;
    bool _useAutoRandomSeed = true;
    bool _playing = false;
    bool _paused = false;
    bool _emitting = false;
    float _time = 0.0f;
    float _emitDebt = 0.0f;
    uint64_t _rng = 1;
    std::vector<int> _burstCyclesDone;
    std::vector<Particle> _particles;
    std::vector<Vertex2D> _vertices;
};

}  // namespace qm
