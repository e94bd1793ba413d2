#pragma once
// The component and data-asset types the fixtures in data/ name, for the
// asset tests and the asset fuzz target. It holds their registrations, so one
// source file per executable includes it.
#include <string>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/ScriptableObject.h"
#include "engine/reflect/Module.h"

namespace qm::assettest {

enum class Size { Small, Large };
QM_DECLARE_ENUM(Size)
QM_REGISTER_ENUM(Size) { e.Name("Size").Namespace("Tests").Value("Small", Size::Small).Value("Large", Size::Large); }

struct Tuning {
    QM_TYPE(Tuning, NoBase)
    float speed = 0;
    Size size = Size::Small;
    std::vector<Tuning> inner;
};
QM_REGISTER(Tuning) {
    t.Name("Tuning").Namespace("Tests").ValueType().Field<&Tuning::speed>("speed").Field<&Tuning::size>("size")
        .Field<&Tuning::inner>("inner");
}

class Crate;
class Settings;

// A lid sits on a crate; the two refer to each other.
class Lid : public ScriptBehaviour {
    QM_OBJECT(Lid, ScriptBehaviour)
public:
    float mass = 0;
    Ref<Crate> owner;
};
QM_REGISTER(Lid) { t.Name("Lid").Namespace("Tests").Field<&Lid::mass>("mass").Field<&Lid::owner>("owner"); }

class Crate : public ScriptBehaviour {
    QM_OBJECT(Crate, ScriptBehaviour)
public:
    float mass = 1;
    int32_t count = 0;
    bool fragile = false;
    std::string label;
    Size size = Size::Small;
    Vector3 offset;
    Color tint;
    Tuning tuning;
    std::vector<float> weights;
    Ref<Lid> partner;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    std::vector<Ref<ScriptBehaviour>> stack;
    Ref<Settings> settings;
    Ref<Crate> prefab;

    // What the object saw when it woke, and how often it was told of loads.
    float massAtAwake = -1;
    bool hadPartnerAtAwake = false;
    int awakeCount = 0;
    int deserialized = 0;
    void OnAfterDeserialize() override { ++deserialized; }

protected:
    void Awake() override {
        ++awakeCount;
        massAtAwake = mass;
        hadPartnerAtAwake = partner != nullptr;
    }
};
QM_REGISTER(Crate) {
    t.Name("Crate").Namespace("Tests")
        .Field<&Crate::mass>("mass").Field<&Crate::count>("count").Field<&Crate::fragile>("fragile")
        .Field<&Crate::label>("label").Field<&Crate::size>("size").Field<&Crate::offset>("offset")
        .Field<&Crate::tint>("tint").Field<&Crate::tuning>("tuning").Field<&Crate::weights>("weights")
        .Field<&Crate::partner>("partner").Field<&Crate::target>("target").Field<&Crate::anchor>("anchor")
        .Field<&Crate::stack>("stack").Field<&Crate::settings>("settings").Field<&Crate::prefab>("prefab");
}

class Settings : public ScriptableObject {
    QM_OBJECT(Settings, ScriptableObject)
public:
    std::string title;
    Ref<Settings> next;
    Ref<Crate> prefab;
    std::vector<Ref<Settings>> others;
    Tuning tuning;
    int enabled = 0;
    std::string titleAtEnable;

protected:
    void OnEnable() override {
        ++enabled;
        titleAtEnable = title;
    }
};
QM_REGISTER(Settings) {
    t.Name("Settings").Namespace("Tests").Field<&Settings::title>("title").Field<&Settings::next>("next")
        .Field<&Settings::prefab>("prefab").Field<&Settings::others>("others").Field<&Settings::tuning>("tuning");
}

// A component with curve fields, alone and in a list.
class Ramp : public ScriptBehaviour {
    QM_OBJECT(Ramp, ScriptBehaviour)
public:
    AnimationCurve lift;
    std::vector<AnimationCurve> stages;
    float liftAtAwake = -1;

protected:
    void Awake() override { liftAtAwake = lift.Evaluate(0.5f); }
};
QM_REGISTER(Ramp) { t.Name("Ramp").Namespace("Tests").Field<&Ramp::lift>("lift").Field<&Ramp::stages>("stages"); }

}  // namespace qm::assettest

namespace qm::assettest {
inline void RegisterAssetTestTypes() { RegisterTypes<Size, Tuning, Lid, Crate, Settings, Ramp>(); }
}  // namespace qm::assettest
