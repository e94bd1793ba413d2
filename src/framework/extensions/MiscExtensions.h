#pragma once
// Engine-facing members of MiscExtensions (the maths members are in
// framework/math/MiscExtensions.h): field and attribute walks over a type and
// its base types, type relations, rigid-body constraint flags, spring and
// alignment forces, contact and hit helpers, object paths, logging of
// collisions and of a frame-loop system tree, and the deferred destroy.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Type.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/runtime/ScopedState.h"

namespace qm {

// The member filter of the reflection walks. Registered members are all
// instance members, so Static alone matches nothing.
enum class BindingFlags : int32_t {
    Default = 0,
    DeclaredOnly = 2,
    Instance = 4,
    Static = 8,
    Public = 16,
    NonPublic = 32,
};
QM_DECLARE_ENUM(BindingFlags)
constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
    return static_cast<BindingFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(BindingFlags flags, BindingFlags f) {
    return (static_cast<int32_t>(flags) & static_cast<int32_t>(f)) != 0;
}

// The base of callback-list types that can be described as field types;
// IsDelegate tells them apart (field logging skips them).
struct MulticastDelegate {
    QM_TYPE(MulticastDelegate, ::qm::NoBase)
};

// A node of a frame-loop system tree, as LogSubsystems and RemoveSubstem read it.
struct FrameLoopSystem {
    const Type* type = nullptr;  // none for grouping nodes
    std::vector<FrameLoopSystem> subSystemList;
};

namespace MiscExtensions {

// ---- reflection -------------------------------------------------------------

// Whether the multicast-delegate base is assignable from the type's base.
bool IsDelegate(const Type* type);
// Walks from type up its bases (each step limited to what it declares); null
// when no step has a matching field.
const FieldInfo* GetFieldIncludingParentTypes(const Type* type, std::string_view fieldName, BindingFlags bindingFlags);
const PropertyInfo* GetPropertyIncludingParentTypes(const Type* type, std::string_view fieldName,
                                                    BindingFlags bindingFlags);
// Most derived type first; with excludEngineObjectFields the walk ends before
// the engine-object base type.
std::vector<const FieldInfo*> GetFieldsIncludingParentTypes(const Type* type, BindingFlags bindingFlags,
                                                            bool excludEngineObjectFields);
std::vector<const PropertyInfo*> GetPropertiesIncludingParentTypes(const Type* type, BindingFlags bindingFlags,
                                                                   bool dontIncludeEngineObjectFields);
// Whether a field passes the filter (public or not, instance members).
bool Matches(const FieldInfo& field, BindingFlags bindingFlags);

// Fields the type itself returns for exactly these flags (its own and, unless
// DeclaredOnly, its bases') carrying an attribute of kind T.
template <class T>
std::vector<const FieldInfo*> GetFieldsWithAttribute(const Type* type, BindingFlags bindingFlags, bool inherit) {
    (void)inherit;  // field attributes are not inherited
    std::vector<const FieldInfo*> out;
    for (const Type* t = type; t; t = HasFlag(bindingFlags, BindingFlags::DeclaredOnly) ? nullptr : t->BaseType())
        for (const FieldInfo& f : t->Fields())
            if (Matches(f, bindingFlags) && f.GetAttribute<T>()) out.push_back(&f);
    return out;
}
template <class T>
bool HasAttribute(const FieldInfo* field, bool inherit) {
    (void)inherit;
    return field->GetAttribute<T>() != nullptr;
}
template <class T>
const T* GetAttribute(const FieldInfo* field, bool inherit) {
    (void)inherit;
    return field->GetAttribute<T>();
}
// The single attribute of kind T (two or more: an error).
template <class T>
bool HasAttribute(const Type* type, bool inherit) { return type->GetAttribute<T>(inherit) != nullptr; }
template <class T>
const T* GetAttribute(const Type* type, bool inherit) { return type->GetAttribute<T>(inherit); }

inline bool IsTypeOf(const Type* childType, const Type* parentType) {
    return parentType && parentType->IsAssignableFrom(childType);
}
template <class T>
bool IsTypeOf(const Type* childType) { return TypeOf<T>().IsAssignableFrom(childType); }
template <class T, class O>
    requires requires(const O& o) { GetRuntimeType(o); }
bool IsTypeOf(const O& obj) { return TypeOf<T>().IsAssignableFrom(GetRuntimeType(obj)); }

// The component's own object, then each ancestor; only objects active in the
// hierarchy unless includeInactive.
template <class T>
T* GetComponentInParent(const Component* component, bool includeInactive) {
    for (Transform* t = component->transform(); t; t = t->parent()) {
        GameObject* g = t->gameObject();
        if (!includeInactive && !g->activeInHierarchy()) continue;
        if (T* c = g->GetComponent<T>()) return c;
    }
    return nullptr;
}

// ---- rigid bodies -----------------------------------------------------------

void SetConstraint(Rigidbody* rigidbody, RigidbodyConstraints constraint, bool enabled);
// True when the body's flags share any flag with constraint.
bool GetConstraint(const Rigidbody* rigidbody, RigidbodyConstraints constraint);
// The body of the highest ancestor that has one, else the body itself.
Rigidbody* GetRootBody(Rigidbody* rigidbody);
// f = (target - p) * spring - velocity * damper, limited to maxForce.
void SpringCenterOfMass(Rigidbody* rigidbody, const Vector3& targetPosition, float spring, float damper,
                        float maxForce, ForceMode forceMode);
void SpringPosition(Rigidbody* rigidbody, const Vector3& targetPosition, float spring, float damper, float maxForce,
                    ForceMode forceMode);
// The error is in degrees while the angular velocity is in radians per second.
void SpringRotation(Rigidbody* rigidbody, const Quaternion& targetRotation, float spring, float damper,
                    float maxForce, ForceMode forceMode);
// A force couple about the centre of mass: turns without pushing.
void AddAlignmentForce(Rigidbody* rigidbody, const Vector3& currentDirection, const Vector3& targetDirection,
                       float force, ForceMode forceMode, float leverDistance);
void AddAlignmentForce(Rigidbody* rigidbody, const Quaternion& targetRotation, float force, ForceMode forceMode,
                       float leverDistance);
void AddForceAtLocalPosition(Rigidbody* rigidbody, const Vector3& force, const Vector3& localPosition,
                             bool relativeToCenterOfMass, ForceMode forceMode);

// ---- rendering --------------------------------------------------------------

// count particles at position with the system's shape applied; the engine's
// emission takes no per-particle rotation, so rotation is not applied.
void Emit(ParticleSystem* particleSystem, const Vector3& position, const Quaternion& rotation, int count);
void SetEmissionEnabled(ParticleSystem* particleSystem, bool emit);
// Rendering layers are taken mod 32.
void AddRenderingLayer(Renderer* renderer, int renderingLayer);
void RemoveRenderingLayer(Renderer* renderer, int renderingLayer);
// A new material list with the slot replaced (nothing replaced for an index
// outside the list), assigned as the renderer's per-instance or shared materials.
void SetMaterial(Renderer* renderer, Material* material, int index);
void SetSharedMaterial(Renderer* renderer, Material* material, int index);

// ---- contacts and hits ------------------------------------------------------

int32_t GetLayer(const RaycastHit& hit);
bool HitColliderOnLayer(const RaycastHit& hit, LayerMask layerMask);
bool ColliderOnLayer(const Collision& collision, LayerMask layerMask);
// Contact 0; IndexOutOfRangeException without contacts.
Vector3 GetContactPoint(const Collision& collision);
Vector3 GetContactNormal(const Collision& collision);
void GetFirstContact(const Collision& collision, Vector3& point, Vector3& normal);
const ContactPoint& GetFirstContact(const Collision& collision);
Collider* GetThisCollider(const Collision& collision);

// ---- user interface -------------------------------------------------------------

// Scrolls vertically until the element (inside the content) is in view, with
// normalizedMargin added beyond the edge it stuck out of. Content that fits
// the viewport (nothing to scroll) leaves the position unchanged.
void ScrollToShow(ScrollRect* scrollRect, const RectTransform* rectTransform, float normalizedMargin);
// ((x - rect x) / width, (y - rect y) / height); 0 on an axis of zero size.
Vector2 GetNormalizedPosition(const Rect& rect, Vector2 position);

// ---- other ------------------------------------------------------------------

bool AreBytesTheSame(const std::vector<uint8_t>* bytes, const std::vector<uint8_t>* otherBytes);
// A scope that restores the generator's current state when disposed, after
// switching to randomState.
TemporaryRandomState UseTemporarily(const Random::State& randomState);
// A GUID text ("{...}", hyphenated or plain) as 32 lower-case hexadecimal
// digits; ArgumentException for anything else.
std::string ToStringUnformatted(std::string_view guid);
// Ordinal comparison ignoring the case of ASCII letters.
bool ContainsCaseInsensitive(std::string_view s, std::string_view substring);
// "NULL" for a missing object; else "Scene/Root/.../Object".
std::string GetPath(const GameObject* gameObject);
std::string GetPath(const Component* component);
std::string GetPath(const RaycastHit& hit);
// The deferred destroy (end of frame).
void SmartDestroy(Object* target);
// One message about the contact, with the other collider as context.
void LogDetails(const Collision& collision, std::string_view additionalContext = {});
// The tree as indented text, one line per typed node.
void LogSubsystems(const FrameLoopSystem& system);
// A new child list without the child at index (ArgumentOutOfRangeException
// for an index outside it).
void RemoveSubstem(FrameLoopSystem& system, int index);

}  // namespace MiscExtensions
}  // namespace qm
