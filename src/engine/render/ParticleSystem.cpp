/*
 * Emits, moves and draws particles on the CPU. Enabled systems enter a shared list that UpdateAll
 * walks each time it is called, handing the frame time to Step, which emits first, then moves the
 * particles and removes the expired ones. Simulate drives the same Step by hand and leaves the
 * system paused. Positions and velocities are stored in world or local space depending on
 * main.simulationSpace, so emission, collision, bounds and drawing all convert accordingly.
 * Restart resets the clock, the random state and the burst counters that Step relies on.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/RenderPipeline.h"

namespace qm {

QM_REGISTER_ENUM(ParticleSystemSimulationSpace) {
    e.Name("ParticleSystemSimulationSpace").Values(QM_ENUMERATORS(ParticleSystemSimulationSpace, Local, World));
}
QM_REGISTER_ENUM(ParticleSystemShapeType) {
    e.Name("ParticleSystemShapeType").Values(QM_ENUMERATORS(ParticleSystemShapeType, Sphere, Cone, Box, Circle));
}
QM_REGISTER_ENUM(ParticleSystemStopBehavior) {
    e.Name("ParticleSystemStopBehavior")
        .Values(QM_ENUMERATORS(ParticleSystemStopBehavior, StopEmittingAndClear, StopEmitting));
}
QM_REGISTER(ParticleRange) {
    t.Name("ParticleRange").ValueType().Field<&ParticleRange::min>("min").Field<&ParticleRange::max>("max");
}
// Modules are registered under names that differ from their C++ types: this one is "MainModule" in
// the namespace "ParticleSystem".
QM_REGISTER(ParticleMainModule) {
    t.Name("MainModule")
        .Namespace("ParticleSystem")
        .ValueType()
        .Field<&ParticleMainModule::duration>("duration")
        .Field<&ParticleMainModule::loop>("loop")
        .Field<&ParticleMainModule::playOnAwake>("playOnAwake")
        .Field<&ParticleMainModule::startLifetime>("startLifetime")
        .Field<&ParticleMainModule::startSpeed>("startSpeed")
        .Field<&ParticleMainModule::startSpeedMultiplier>("startSpeedMultiplier")
        .Field<&ParticleMainModule::startSize>("startSize")
        .Field<&ParticleMainModule::startColor>("startColor")
        .Field<&ParticleMainModule::gravityModifier>("gravityModifier")
        .Field<&ParticleMainModule::simulationSpace>("simulationSpace")
        .Field<&ParticleMainModule::maxParticles>("maxParticles");
}
QM_REGISTER(ParticleBurst) {
    t.Name("Burst")
        .Namespace("ParticleSystem")
        .ValueType()
        .Field<&ParticleBurst::time>("time")
        .Field<&ParticleBurst::count>("count")
        .Field<&ParticleBurst::cycleCount>("cycleCount")
        .Field<&ParticleBurst::repeatInterval>("repeatInterval");
}
QM_REGISTER(ParticleEmissionModule) {
    t.Name("EmissionModule")
        .Namespace("ParticleSystem")
        .ValueType()
        .Field<&ParticleEmissionModule::enabled>("enabled")
        .Field<&ParticleEmissionModule::rateOverTime>("rateOverTime")
        .Field<&ParticleEmissionModule::rateOverTimeMultiplier>("rateOverTimeMultiplier")
        .Field<&ParticleEmissionModule::bursts>("bursts");
}
QM_REGISTER(ParticleShapeModule) {
    t.Name("ShapeModule")
        .Namespace("ParticleSystem")
        .ValueType()
        .Field<&ParticleShapeModule::enabled>("enabled")
        .Field<&ParticleShapeModule::shapeType>("shapeType")
        .Field<&ParticleShapeModule::angle>("angle")
        .Field<&ParticleShapeModule::radius>("radius")
        .Field<&ParticleShapeModule::scale>("scale");
}
QM_REGISTER(ParticleColorOverLifetimeModule) {
    t.Name("ColorOverLifetimeModule")
        .Namespace("ParticleSystem")
        .ValueType()
        .Field<&ParticleColorOverLifetimeModule::enabled>("enabled")
        .Field<&ParticleColorOverLifetimeModule::color>("color");
}
QM_REGISTER(ParticleSizeOverLifetimeModule) {
    t.Name("SizeOverLifetimeModule")
        .Namespace("ParticleSystem")
        .ValueType()
        .Field<&ParticleSizeOverLifetimeModule::enabled>("enabled")
        .Field<&ParticleSizeOverLifetimeModule::size>("size");
}
QM_REGISTER(ParticleCollisionModule) {
    t.Name("CollisionModule")
        .Namespace("ParticleSystem")
        .ValueType()
        .Field<&ParticleCollisionModule::enabled>("enabled")
        .Field<&ParticleCollisionModule::plane>("plane")
        .Field<&ParticleCollisionModule::dampen>("dampen")
        .Field<&ParticleCollisionModule::bounce>("bounce")
        .Field<&ParticleCollisionModule::lifetimeLoss>("lifetimeLoss");
}
// The six modules and the seed settings are registered. Running state such as the clock, the
// particles and the play flags is not.
QM_REGISTER(ParticleSystem) {
    t.Name("ParticleSystem")
        .PresentationOnly()
        .Field<&ParticleSystem::main>("main")
        .Field<&ParticleSystem::emission>("emission")
        .Field<&ParticleSystem::shape>("shape")
        .Field<&ParticleSystem::colorOverLifetime>("colorOverLifetime")
        .Field<&ParticleSystem::sizeOverLifetime>("sizeOverLifetime")
        .Field<&ParticleSystem::collision>("collision")
        .PrivateField<&ParticleSystem::_randomSeed>("randomSeed", SerializeField{})
        .PrivateField<&ParticleSystem::_useAutoRandomSeed>("useAutoRandomSeed", SerializeField{});
}

namespace {

constexpr float FIXED_STEP = 0.02f;
constexpr int MAX_PARTICLES_LIMIT = 100000;
// Steps of a long Simulate or frame are capped so a huge time stays bounded.
constexpr int MAX_STEPS = 10000;
const Vector3 GRAVITY(0.0f, -9.81f, 0.0f);

// Holds raw pointers, so a system must be taken out before it goes away; OnDisable and OnDestroy
// both do this.
std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> v;
    return v;
}

// Replaces NaN and infinity, which would otherwise spread through times and positions.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// With withChildren set, f runs on what the component search returns; this system gets no separate
// call.
template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Awake() {
    // Starts this system alone; the children are not touched.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    auto& v = Systems();
    // The search keeps a system from being listed twice, which would step it twice per update.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    std::erase(Systems(), this);
}

void ParticleSystem::OnDestroy() {
    Renderer::OnDestroy();
    std::erase(Systems(), this);
}

float ParticleSystem::Random01() {
    // xorshift64*: small, fast and the same on every platform.
    _rng ^= _rng >> 12;
    _rng ^= _rng << 25;
    _rng ^= _rng >> 27;
    // The shift keeps the top 24 bits, which a float holds exactly. Dividing by 2^24 gives 0 up to
    // 16777215/16777216, so the result never reaches 1.
    return static_cast<float>((_rng * 2685821657736338717ULL) >> 40) / 16777216.0f;
}

// Also drops the living particles; Play saves them around this call. With the automatic seed on,
// _randomSeed itself is overwritten. With it off, a restart repeats the same random sequence.
void ParticleSystem::Restart() {
    if (_useAutoRandomSeed)
        _randomSeed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() * 2654435761u);
    // The shifted seed fits in 33 bits and the constant has higher bits set, so the mixed state
    // cannot be zero. A zero state would make Random01 return 0 forever.
    _rng = (static_cast<uint64_t>(_randomSeed) << 1) | 1u;
    _rng ^= 0x9E3779B97F4A7C15ULL;
    _time = 0.0f;
    _emitDebt = 0.0f;
    _burstCyclesDone.assign(emission.bursts.size(), 0);
    _particles.clear();
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        // Resuming keeps the clock, the emission debt and the random state, so the effect
        // continues where it was paused.
        if (p._paused) {
            p._paused = false;
            p._playing = true;
            return;
        }
        if (!p._playing) {
            const auto kept = std::move(p._particles);
            p.Restart();
            p._particles = kept;  // a stopped system's last particles live on
        }
        p._playing = true;
        p._emitting = true;
    });
}

// With StopEmitting the living particles stay, and UpdateAll keeps stepping the system until the
// last one expires.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& p) {
        p._playing = false;
        p._paused = false;
        p._emitting = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p._particles.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    // Sets just the flag; UpdateAll skips paused systems, which freezes their particles in place.
    ForEach(withChildren, [](ParticleSystem& p) { p._paused = true; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p._particles.clear(); });
}

namespace {
// No more than the room left under maxParticles.
int Room(int requested, int maxParticles, size_t alive) {
    const int cap = std::clamp(maxParticles, 0, MAX_PARTICLES_LIMIT);
    return std::clamp(requested, 0, std::max(0, cap - static_cast<int>(alive)));
}
}  // namespace

void ParticleSystem::Emit(int count) {
    const int n = Room(count, main.maxParticles, _particles.size());
    for (int i = 0; i < n; ++i) EmitOne(nullptr);
}

// Values set in params replace the modules' start values; unset ones still come from the modules.
void ParticleSystem::Emit(const EmitParams& params, int count) {
    const int n = Room(count, main.maxParticles, _particles.size());
    for (int i = 0; i < n; ++i) EmitOne(&params);
}

// Samples the shape in local space, applies the overrides, then converts to the simulation space.
// With the shape off, or with an explicit position that doesn't ask for it, the particle starts
// without a shape offset and heads along +z.
void ParticleSystem::EmitOne(const EmitParams* params) {
    const int cap = std::clamp(main.maxParticles, 0, MAX_PARTICLES_LIMIT);
    if (static_cast<int>(_particles.size()) >= cap) return;
    Particle p;
    // Position and direction in the system's own space.
    Vector3 pos, dir(0, 0, 1);
    if (shape.enabled && (!params || !params->position || params->applyShapeToPosition)) {
        const float r = Finite(shape.radius, 0.0f);
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Sphere: {
                // A uniform z together with a uniform angle spreads directions evenly over the
                // sphere, without crowding at the poles.
                const float z = Random01() * 2.0f - 1.0f, a = Random01() * 2.0f * Mathf::PI;
                const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
                dir = Vector3(s * Mathf::Cos(a), s * Mathf::Sin(a), z);
                // The cube root spreads particles evenly through the volume. Half the radius
                // encloses an eighth of it, and a draw of 0.125 gives exactly 0.5.
                pos = dir * (r * std::cbrt(Random01()));
                break;
            }
            case ParticleSystemShapeType::Box: {
                // Centred on the origin: a scale of 2 spans -1 to 1 on that axis.
                pos = Vector3((Random01() - 0.5f) * shape.scale.x, (Random01() - 0.5f) * shape.scale.y,
                              (Random01() - 0.5f) * shape.scale.z);
                dir = Vector3(0, 0, 1);
                break;
            }
            case ParticleSystemShapeType::Circle: {
                const float a = Random01() * 2.0f * Mathf::PI;
                dir = Vector3(Mathf::Cos(a), Mathf::Sin(a), 0);
                // The square root evens out the density over the disc: a draw of 0.25 lands at
                // half the radius, which encloses a quarter of the area.
                pos = dir * (r * std::sqrt(Random01()));
                break;
            }
            case ParticleSystemShapeType::Cone: {
                const float a = Random01() * 2.0f * Mathf::PI, k = std::sqrt(Random01());
                const Vector3 radial(Mathf::Cos(a) * k, Mathf::Sin(a) * k, 0);
                pos = radial * r;
                // Stopping at 89 degrees keeps the tangent finite and positive.
                const float spread = Mathf::Tan(std::clamp(Finite(shape.angle, 0.0f), 0.0f, 89.0f) * Mathf::Deg2Rad);
                // The tilt grows with the distance from the axis. At 45 degrees a particle on the
                // rim leaves at 45 degrees, one halfway out at about 27, and one in the centre
                // goes straight ahead.
                dir = (Vector3(0, 0, 1) + radial * spread).normalized();
                break;
            }
        }
    }
    if (params && params->position) pos = (params->applyShapeToPosition ? pos : Vector3::zero) + *params->position;
    const float speed = Pick(main.startSpeed) * main.startSpeedMultiplier;
    p.velocity = params && params->velocity ? *params->velocity : dir * speed;
    // The lower limit keeps the lifetime above zero, since Draw divides by it.
    p.startLifetime = std::max(0.0001f, params && params->startLifetime ? *params->startLifetime : Pick(main.startLifetime));
    p.remainingLifetime = p.startLifetime;
    p.startSize = params && params->startSize ? *params->startSize : Pick(main.startSize);
    p.startColor = params && params->startColor ? *params->startColor : main.startColor;
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform* t = transform();
        // An explicit position without the shape is already in world space. With the shape applied
        // it is a local offset and goes through the transform. An explicit velocity is stored
        // unconverted in either case.
        const bool explicitWorld = params && params->position && !params->applyShapeToPosition;
        p.position = explicitWorld ? pos : t->TransformPoint(pos);
        if (!(params && params->velocity)) p.velocity = t->TransformDirection(p.velocity);
    } else {
        p.position = pos;
    }
    _particles.push_back(p);
}

void ParticleSystem::Step(float dt) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    if (_playing && _emitting && !_paused) {
        const float duration = std::max(0.0001f, Finite(main.duration, 5.0f));
        float remaining = dt;
        // A step that crosses the end of the duration is split there. With duration 1, the clock
        // at 0.9 and a step of 0.3, the slices are 0.1 and then 0.2 in the next cycle.
        while (remaining > 0.0f) {
            const float until = duration - _time;
            const float slice = std::min(remaining, until);
            const float start = _time;
            _time += slice;
            remaining -= slice;
            if (emission.enabled) {
                // The debt carries fractions between steps. At 30 per second and 0.02 s it grows
                // by 0.6: the first step emits none, the second reaches 1.2, emits one and keeps
                // 0.2.
                _emitDebt += std::max(0.0f, Finite(emission.rateOverTime * emission.rateOverTimeMultiplier, 0.0f)) * slice;
                // The small slack keeps float sums of whole counts (0.02 s x 50) whole.
                const float whole = std::floor(std::min(_emitDebt + 1e-4f, 1e6f));
                // The full count is paid off even if Emit had room for fewer, so particles refused
                // by the maximum are dropped, not postponed. The slack can leave the debt slightly
                // below zero, which the next slice makes up.
                _emitDebt -= whole;
                Emit(Mathf::SaturateToInt(whole));
                // The burst list can change while playing. Added bursts start at zero cycles, and
                // the others keep their counts.
                _burstCyclesDone.resize(emission.bursts.size(), 0);
                for (size_t b = 0; b < emission.bursts.size(); ++b) {
                    const ParticleBurst& burst = emission.bursts[b];
                    // The interval must stay positive: with cycleCount at 0 or below the repeats
                    // are unlimited, and the loop ends by moving past the current time.
                    const float interval = std::max(0.0001f, burst.repeatInterval);
                    while (burst.cycleCount <= 0 || _burstCyclesDone[b] < burst.cycleCount) {
                        const float at = burst.time + interval * static_cast<float>(_burstCyclesDone[b]);
                        // Fires the repeats that fall within this slice. A burst at 0.5 repeating
                        // every 0.25 fires at 0.5 and 0.75 in a slice from 0.4 to 0.8. Repeats
                        // from before the slice, such as those passed while emission was disabled,
                        // are counted as done without emitting.
                        if (at > _time || at < start - 1e-6f) {
                            if (at < start - 1e-6f) { ++_burstCyclesDone[b]; continue; }
                            break;
                        }
                        Emit(burst.count);
                        ++_burstCyclesDone[b];
                        if (_burstCyclesDone[b] > 100000) break;
                    }
                }
            }
            if (_time >= duration) {
                if (main.loop) {
                    // The emission debt is deliberately not part of this reset, so a fraction of a
                    // particle carries into the next cycle.
                    _time = 0.0f;
                    _burstCyclesDone.assign(emission.bursts.size(), 0);
                } else {
                    // Only emission ends here. _playing stays set and the living particles move on
                    // below.
                    _emitting = false;
                    break;
                }
            }
            // Without progress in this slice the remaining time would not shrink, and the loop
            // could run on.
            if (slice <= 0.0f) break;
        }
    }
    const Vector3 g = GRAVITY * Finite(main.gravityModifier, 0.0f);
    const Transform* planeT = collision.enabled ? collision.plane.Get() : nullptr;
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    for (Particle& p : _particles) {
        // Gravity points down in the world, so a local simulation turns it into the system's axes
        // first. Velocity is updated before position: from rest, 0.02 s at modifier 1 gives
        // -0.1962 and a move of -0.003924.
        p.velocity += (world ? g : transform()->InverseTransformDirection(g)) * dt;
        p.position += p.velocity * dt;
        p.remainingLifetime -= dt;
        if (planeT) {
            const Vector3 wp = world ? p.position : transform()->TransformPoint(p.position);
            const Vector3 n = planeT->up();
            // Signed distance to the plane, measured along its up direction; negative means the
            // particle is behind it.
            const float d = Vector3::Dot(wp - planeT->position(), n);
            Vector3 wv = world ? p.velocity : transform()->TransformDirection(p.velocity);
            // A particle behind the plane but already moving out is left alone, so one hit is not
            // handled twice.
            if (d < 0.0f && Vector3::Dot(wv, n) < 0.0f) {
                const Vector3 across = n * Vector3::Dot(wv, n);
                const Vector3 along = wv - across;
                // Dampen slows the motion along the plane, and bounce scales the reversed part
                // across it. Velocity (2, -4, 0) on a level plane with dampen 0.25 and bounce 0.5
                // becomes (1.5, 2, 0). Bounce has no upper limit, so values above 1 add speed.
                wv = along * (1.0f - std::clamp(collision.dampen, 0.0f, 1.0f)) - across * std::max(0.0f, collision.bounce);
                // Moves the particle straight back onto the plane's surface.
                const Vector3 fixedPos = wp - n * d;
                p.position = world ? fixedPos : transform()->InverseTransformPoint(fixedPos);
                p.velocity = world ? wv : transform()->InverseTransformDirection(wv);
                // The loss is a share of the starting lifetime, not of what is left: at 0.5 a
                // second hit always ends the particle. It is taken before the removal below, so
                // such a particle goes in the same step.
                p.remainingLifetime -= p.startLifetime * std::clamp(collision.lifetimeLoss, 0.0f, 1.0f);
            }
        }
    }
    // The negated test also removes particles whose lifetime has become NaN.
    std::erase_if(_particles, [](const Particle& p) { return !(p.remainingLifetime > 0.0f); });
    if (!_playing && !_paused) _emitting = false;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
    ForEach(withChildren, [=](ParticleSystem& p) {
        if (restart) p.Restart();
        p._playing = true;
        p._emitting = true;
        p._paused = false;
        // A negative or non-finite time advances nothing, but the restart and the final pause
        // still take effect.
        float left = std::isfinite(t) ? std::max(0.0f, t) : 0.0f;
        int steps = 0;
        while (left > 0.0f && steps++ < MAX_STEPS) {
            // Fixed stepping splits 0.05 s into 0.02, 0.02 and 0.01. Without it the whole time is
            // one step. The step limit covers about 200 s of fixed steps, and time beyond that is
            // dropped.
            const float dt = fixedTimeStep ? std::min(FIXED_STEP, left) : left;
            p.Step(dt);
            left -= dt;
        }
        // Left paused, so UpdateAll doesn't move the result on; Play resumes from this state.
        p._paused = true;
    });
}

void ParticleSystem::UpdateAll(float deltaTime) {
    // Walks a copy, so systems joining or leaving the list during a step don't disturb the
    // iteration.
    for (ParticleSystem* p : std::vector<ParticleSystem*>(Systems())) {
        if (!p->Object::IsAlive() || p->_paused) continue;
        // A stopped system is still stepped while it has particles, which lets them finish their
        // lives.
        if (!p->_playing && p->_particles.empty()) continue;
        p->Step(deltaTime);
    }
}

Bounds ParticleSystem::bounds() const {
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const Transform* t = transform();
    if (_particles.empty()) return Bounds(t->position(), Vector3::zero);
    // Starts from a particle, not from the transform, since world-space particles may be far from
    // where the system is now.
    Bounds b(world ? _particles[0].position : t->TransformPoint(_particles[0].position), Vector3::zero);
    float size = 0.0f;
    for (const Particle& p : _particles) {
        b.Encapsulate(world ? p.position : t->TransformPoint(p.position));
        size = std::max(size, std::fabs(p.startSize));
    }
    // Positions mark the centres of the quads, so the box is grown by the largest start size.
    b.Expand(size);
    return b;
}

void ParticleSystem::Draw(RenderBatcher& batcher, const Camera&) {
    if (_particles.empty()) return;
    // One fallback material is shared by all the systems and created at the first draw that has
    // particles.
    static Ref<Material> particleMaterial;
    if (!particleMaterial) {
        particleMaterial = Material::Create(Shader::Find("Particles/Default"));
        particleMaterial->SetName("Default-Particle");
    }
    batcher.SetState(MaterialAt(0, particleMaterial.Get()), nullptr, &propertyBlock().values());
    batcher.BeginItem({gameObject()->GetInstanceID(), {}, _sortingLayerID, _sortingOrder});
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const Transform* t = transform();
    for (const Particle& p : _particles) {
        // Runs from 0 at birth towards 1 at expiry: with a lifetime of 4 and 1 remaining, the age
        // is 0.75.
        const float age = 1.0f - p.remainingLifetime / p.startLifetime;
        float size = p.startSize;
        if (sizeOverLifetime.enabled) size *= sizeOverLifetime.size.Evaluate(age);
        Color c = p.startColor;
        if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(age);
        // The centre is in world space and the corner offsets are added afterwards, so the
        // transform's scale and rotation don't affect the quad itself. The quads lie in the
        // world's XY plane whatever the camera.
        const Vector3 centre = world ? p.position : t->TransformPoint(p.position);
        const float h = size * 0.5f;
        const Color32 c32(c);
        Vertex2D* v = batcher.AddQuad();
        v[0] = {centre + Vector3(-h, -h, 0), c32, {0, 0}};
        v[1] = {centre + Vector3(-h, h, 0), c32, {0, 1}};
        v[2] = {centre + Vector3(h, h, 0), c32, {1, 1}};
        v[3] = {centre + Vector3(h, -h, 0), c32, {1, 0}};
    }
}

}  // namespace qm
