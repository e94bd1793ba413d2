#pragma once
// Told about every object the game creates at run time through MobileSpawn.
// The phone layer's world mirror implements it, so a LAN host can stream the
// clones to the joiner.
namespace qm {

class Object;

class SpawnObserver {
public:
    virtual ~SpawnObserver() = default;
    // On the main thread, as soon as the clone exists with its whole hierarchy
    // (its own creation steps have run). Either object may be a scene object,
    // a component or a data asset. Must not move, change or destroy the clone.
    virtual void Spawned(Object* source, Object* clone) = 0;
};

}  // namespace qm
