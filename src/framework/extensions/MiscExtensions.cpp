/*
 * Backs reflection walks, rigid-body pushes, renderer and scroll edits, text checks and diagnostic
 * logging with free functions that keep no state of their own between calls. The reflection
 * lookups climb from a type through its bases and filter by the same binding flags. The spring
 * functions compute an error term minus damping and pass it through one length limit before
 * applying it. The contact point, normal and own-collider helpers start from contact 0, and
 * LogDetails combines that contact with the path builders. The rendering and scroll functions
 * reject null with ArgumentNullException, while the rigid-body ones need a valid body.
 */
#include "framework/extensions/MiscExtensions.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/math/Format.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"

namespace qm {

// The enumerators are listed by hand, so a flag added to the enum has to be added here too before
// it is registered.
QM_REGISTER_ENUM(BindingFlags) {
    e.Name("BindingFlags")
        .Values(QM_ENUMERATORS(BindingFlags, Default, DeclaredOnly, Instance, Static, Public, NonPublic));
}

QM_REGISTER(MulticastDelegate) { t.Name("MulticastDelegate"); }

namespace MiscExtensions {

namespace {

// Where a base-type walk ends: the engine-object base when asked, else past
// the root of the type's chain.
const Type* WalkEnd(bool excludeEngineObject) { return excludeEngineObject ? &TypeOf<Object>() : nullptr; }

std::string F3(const Vector3& v) { return v.ToString(3); }

}  // namespace

// Tests the base rather than the type, so MulticastDelegate itself does not count while types
// derived from it, directly or further down, do. A null type or one without a base gives false.
bool IsDelegate(const Type* type) {
    return type && type->BaseType() && TypeOf<MulticastDelegate>().IsAssignableFrom(type->BaseType());
}

// Instance is mandatory and then one visibility bit decides: Instance | Public (4 | 16 = 20)
// passes public fields, whereas Public alone (16) passes none. DeclaredOnly and Static have no
// influence here.
bool Matches(const FieldInfo& field, BindingFlags bindingFlags) {
    if (!HasFlag(bindingFlags, BindingFlags::Instance)) return false;
    return HasFlag(bindingFlags, field.isPublic ? BindingFlags::Public : BindingFlags::NonPublic);
}

namespace {
// Properties describe public accessors.
bool MatchesProperty(BindingFlags bindingFlags) {
    // Both bits are needed, so Instance | NonPublic (4 | 32 = 36) finds no property at all.
    return HasFlag(bindingFlags, BindingFlags::Instance) && HasFlag(bindingFlags, BindingFlags::Public);
}
}  // namespace

// The nearest declaration wins: a matching field in a derived type hides one of the same name in a
// base. A field with the right name but the wrong visibility is passed over and the climb goes on.
// The result points into the type's field list and is not a copy.
const FieldInfo* GetFieldIncludingParentTypes(const Type* type, std::string_view fieldName, BindingFlags bindingFlags) {
    for (const Type* t = type; t; t = t->BaseType())
        for (const FieldInfo& f : t->Fields())
            if (f.name == fieldName && Matches(f, bindingFlags)) return &f;
    return nullptr;
}

const PropertyInfo* GetPropertyIncludingParentTypes(const Type* type, std::string_view fieldName,
                                                    BindingFlags bindingFlags) {
    // The filter depends on the flags alone, not on the property, so it is settled once before the
    // walk.
    if (!MatchesProperty(bindingFlags)) return nullptr;
    for (const Type* t = type; t; t = t->BaseType())
        if (const PropertyInfo* p = t->GetProperty(fieldName)) return p;
    return nullptr;
}

// Nothing is merged by name: a field name declared in both a derived and a base type appears
// twice, the derived one first. DeclaredOnly does not shorten the walk.
std::vector<const FieldInfo*> GetFieldsIncludingParentTypes(const Type* type, BindingFlags bindingFlags,
                                                            bool excludEngineObjectFields) {
    std::vector<const FieldInfo*> out;
    const Type* end = WalkEnd(excludEngineObjectFields);
    // Types are compared by address. When end is null, or the chain never meets the engine-object
    // base, the walk stops at the root; starting at the engine-object base itself with exclusion
    // on yields an empty list.
    for (const Type* t = type; t && t != end; t = t->BaseType())
        for (const FieldInfo& f : t->Fields())
            if (Matches(f, bindingFlags)) out.push_back(&f);
    return out;
}

std::vector<const PropertyInfo*> GetPropertiesIncludingParentTypes(const Type* type, BindingFlags bindingFlags,
                                                                   bool dontIncludeEngineObjectFields) {
    std::vector<const PropertyInfo*> out;
    if (!MatchesProperty(bindingFlags)) return out;
    const Type* end = WalkEnd(dontIncludeEngineObjectFields);
    for (const Type* t = type; t && t != end; t = t->BaseType())
        for (const PropertyInfo& p : t->Properties()) out.push_back(&p);
    return out;
}

// ---- rigid bodies -----------------------------------------------------------

void SetConstraint(Rigidbody* rigidbody, RigidbodyConstraints constraint, bool enabled) {
    // Works on the integer bits so that unrelated constraints survive. With current flags 6,
    // disabling 4 gives 6 & ~4 = 2, and enabling 1 gives 7. A combined constraint sets or clears
    // all its bits together.
    const int32_t current = static_cast<int32_t>(rigidbody->constraints());
    const int32_t bits = static_cast<int32_t>(constraint);
    rigidbody->SetConstraints(static_cast<RigidbodyConstraints>(enabled ? current | bits : current & ~bits));
}

bool GetConstraint(const Rigidbody* rigidbody, RigidbodyConstraints constraint) {
    return (static_cast<int32_t>(rigidbody->constraints()) & static_cast<int32_t>(constraint)) != 0;
}

// The loop does not stop at the first body it meets; each higher one replaces root, so ancestors
// without a body in between do not end the search.
Rigidbody* GetRootBody(Rigidbody* rigidbody) {
    Rigidbody* root = rigidbody;
    for (Transform* t = rigidbody->transform()->parent(); t; t = t->parent())
        if (Rigidbody* b = t->gameObject()->GetComponent<Rigidbody>()) root = b;
    return root;
}

namespace {
// Compares squared lengths, so the vector is normalized only when it is too long. Its direction is
// kept and only its length is cut.
Vector3 Limit(Vector3 v, float maxLength) {
    if (v.sqrMagnitude() > maxLength * maxLength) v = v.normalized() * maxLength;
    return v;
}
}  // namespace

void SpringCenterOfMass(Rigidbody* rigidbody, const Vector3& targetPosition, float spring, float damper,
                        float maxForce, ForceMode forceMode) {
    // On one axis, a distance of 2 with spring 10, velocity 3 and damper 2 gives 20 - 6 = 14. The
    // limit applies after damping, so a maxForce of 10 turns that into 10.
    const Vector3 f = (targetPosition - rigidbody->worldCenterOfMass()) * spring - rigidbody->velocity() * damper;
    rigidbody->AddForce(Limit(f, maxForce), forceMode);
}

void SpringPosition(Rigidbody* rigidbody, const Vector3& targetPosition, float spring, float damper, float maxForce,
                    ForceMode forceMode) {
    const Vector3 f = (targetPosition - rigidbody->position()) * spring - rigidbody->velocity() * damper;
    rigidbody->AddForce(Limit(f, maxForce), forceMode);
}

void SpringRotation(Rigidbody* rigidbody, const Quaternion& targetRotation, float spring, float damper,
                    float maxForce, ForceMode forceMode) {
    // The error is the rotation still missing as seen from the body's own frame, which is why it
    // is turned back into world space further down.
    const Quaternion body = rigidbody->rotation();
    Vector3 e = (Quaternion::Inverse(body) * targetRotation).eulerAngles();
    for (int i = 0; i < 3; ++i) {
        // Wraps each angle into the range above -180 up to 180, so the torque takes the shorter
        // way round: 350 becomes -10, while 180 stays 180. Without this a small negative error
        // would act as almost a full turn.
        float a = Mathf::Repeat(e[i], 360.0f);
        if (a > 180.0f) a -= 360.0f;
        e[i] = a;
    }
    // The three angles are used together as a rotation vector. AddTorque and angularVelocity work
    // in world space, so the vector must leave the body's frame before damping is subtracted.
    const Vector3 w = body * e;
    const Vector3 torque = w * spring - rigidbody->angularVelocity() * damper;
    rigidbody->AddTorque(Limit(torque, maxForce), forceMode);
}

// Equal and opposite forces act at the two ends of a lever along currentDirection, so they cancel
// as a push and add up as a turn. With force 10, lever 0.5 and a unit target at right angles the
// torque is 2 * 0.5 * 10 = 10, fading to zero as the directions line up. Only currentDirection is
// normalized; the length of targetDirection scales the force.
void AddAlignmentForce(Rigidbody* rigidbody, const Vector3& currentDirection, const Vector3& targetDirection,
                       float force, ForceMode forceMode, float leverDistance) {
    const Vector3 c = currentDirection.normalized();
    const Vector3 f = targetDirection * force;
    rigidbody->AddForceAtPosition(f, rigidbody->worldCenterOfMass() + c * leverDistance, forceMode);
    rigidbody->AddForceAtPosition(-f, rigidbody->worldCenterOfMass() - c * leverDistance, forceMode);
}

void AddAlignmentForce(Rigidbody* rigidbody, const Quaternion& targetRotation, float force, ForceMode forceMode,
                       float leverDistance) {
    const Quaternion body = rigidbody->rotation();
    // Two couples are needed: aligning forward alone would leave the body free to roll about that
    // axis, and the up pair settles the roll.
    const Vector3 f = body * Vector3::forward, u = body * Vector3::up;
    const Vector3 tf = targetRotation * Vector3::forward, tu = targetRotation * Vector3::up;
    rigidbody->AddForceAtPosition(tf * force, rigidbody->worldCenterOfMass() + f * leverDistance, forceMode);
    rigidbody->AddForceAtPosition(-tf * force, rigidbody->worldCenterOfMass() - f * leverDistance, forceMode);
    rigidbody->AddForceAtPosition(tu * force, rigidbody->worldCenterOfMass() + u * leverDistance, forceMode);
    rigidbody->AddForceAtPosition(-tu * force, rigidbody->worldCenterOfMass() - u * leverDistance, forceMode);
}

void AddForceAtLocalPosition(Rigidbody* rigidbody, const Vector3& force, const Vector3& localPosition,
                             bool relativeToCenterOfMass, ForceMode forceMode) {
    // centerOfMass is in the body's local space, so it can be added before the conversion. Only
    // the point is converted; force is passed on unchanged.
    const Vector3 local = relativeToCenterOfMass ? localPosition + rigidbody->centerOfMass() : localPosition;
    rigidbody->AddForceAtPosition(force, rigidbody->transform()->TransformPoint(local), forceMode);
}

// ---- rendering --------------------------------------------------------------

namespace {
uint32_t RenderingBit(int layer) { return 1u << (static_cast<uint32_t>(layer) & 31u); }
Renderer* RequireRenderer(Renderer* r) {
    if (!r) throw ArgumentNullException("renderer");
    return r;
}
// Takes the list by value, so the edit touches a copy and the renderer changes only when the
// caller assigns the result. For an index out of range the unchanged list is still assigned.
std::vector<Material*> Replaced(std::vector<Material*> materials, Material* material, int index) {
    if (index >= 0 && static_cast<size_t>(index) < materials.size()) materials[static_cast<size_t>(index)] = material;
    return materials;
}
}  // namespace

void Emit(ParticleSystem* particleSystem, const Vector3& position, const Quaternion&, int count) {
    if (!particleSystem) throw ArgumentNullException("particleSystem");
    ParticleSystem::EmitParams params;
    params.position = position;
    params.applyShapeToPosition = true;
    particleSystem->Emit(params, count);
}

void SetEmissionEnabled(ParticleSystem* particleSystem, bool emit) {
    if (!particleSystem) throw ArgumentNullException("particleSystem");
    particleSystem->emission.enabled = emit;
}

void AddRenderingLayer(Renderer* renderer, int renderingLayer) {
    // The object expression of a call is evaluated before its arguments, so the null check runs
    // before renderer is read in the argument. Layer 33 sets bit 33 & 31 = 1.
    RequireRenderer(renderer)->SetRenderingLayerMask(renderer->renderingLayerMask() | RenderingBit(renderingLayer));
}

void RemoveRenderingLayer(Renderer* renderer, int renderingLayer) {
    RequireRenderer(renderer)->SetRenderingLayerMask(renderer->renderingLayerMask() & ~RenderingBit(renderingLayer));
}

void SetMaterial(Renderer* renderer, Material* material, int index) {
    RequireRenderer(renderer)->SetMaterials(Replaced(renderer->materials(), material, index));
}

void SetSharedMaterial(Renderer* renderer, Material* material, int index) {
    RequireRenderer(renderer)->SetSharedMaterials(Replaced(renderer->sharedMaterials(), material, index));
}

// ---- contacts and hits ------------------------------------------------------

namespace {
// Adding a bit that is already set changes nothing: with mask 5, layer 2 gives 5 | 4 = 5 and is
// contained, while layer 1 gives 5 | 2 = 7 and is not.
bool OnLayer(int32_t layer, LayerMask mask) {
    const int32_t bit = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    return (mask.value | bit) == mask.value;
}
}  // namespace

// The hit must carry a collider, since the layer is read from that collider's object.
int32_t GetLayer(const RaycastHit& hit) { return hit.collider->gameObject()->layer(); }

bool HitColliderOnLayer(const RaycastHit& hit, LayerMask layerMask) { return OnLayer(GetLayer(hit), layerMask); }

bool ColliderOnLayer(const Collision& collision, LayerMask layerMask) {
    return OnLayer(collision.collider->gameObject()->layer(), layerMask);
}

const ContactPoint& GetFirstContact(const Collision& collision) { return collision.GetContact(0); }
Vector3 GetContactPoint(const Collision& collision) { return GetFirstContact(collision).point; }
Vector3 GetContactNormal(const Collision& collision) { return GetFirstContact(collision).normal; }
void GetFirstContact(const Collision& collision, Vector3& point, Vector3& normal) {
    const ContactPoint& c = GetFirstContact(collision);
    point = c.point;
    normal = c.normal;
}
Collider* GetThisCollider(const Collision& collision) { return GetFirstContact(collision).thisCollider.Get(); }

// ---- user interface -------------------------------------------------------------

namespace {
// The world y of a rectangle's top and bottom edges.
void TopAndBottom(const RectTransform* rt, float& top, float& bottom) {
    Vector3 corners[4];  // bottom-left, top-left, top-right, bottom-right
    rt->GetWorldCorners(corners);
    top = corners[1].y;
    bottom = corners[0].y;
}
}  // namespace

void ScrollToShow(ScrollRect* scrollRect, const RectTransform* rectTransform, float normalizedMargin) {
    if (!scrollRect) throw ArgumentNullException("scrollRect");
    if (!rectTransform) throw ArgumentNullException("rectTransform");
    const RectTransform* content = scrollRect->content();
    // Without a viewport of its own, the scroll view's own rectangle serves as the visible window.
    const RectTransform* viewport = scrollRect->viewport() ? scrollRect->viewport() : scrollRect->rectTransform();
    if (!content || !viewport) throw ArgumentNullException("scrollRect", "The scroll view has no content or viewport.");
    float cT, cB, vT, vB, eT, eB;
    TopAndBottom(content, cT, cB);
    TopAndBottom(viewport, vT, vB);
    TopAndBottom(rectTransform, eT, eB);
    const float h = vT - vB;
    // The distance the content can travel. Every term is a world-space difference, so a uniform
    // canvas scale cancels in the divisions below.
    const float range = (cT - cB) - h;
    // Guards the divisions against zero; written as a negation so that a NaN range returns as
    // well.
    if (!(range > 0.0f)) return;
    // Position 1 shows the top of the content and 0 the bottom. With content from 0 to -1000 and a
    // viewport from 0 to -200, range is 800; an element from -500 to -550 sticks out below, giving
    // 1 - 350 / 800 = 0.5625, which puts its bottom edge on the viewport's. An element that sticks
    // out at both ends is aligned by its top.
    if (eT > vT)
        scrollRect->SetVerticalNormalizedPosition(1.0f - (cT - eT) / range + normalizedMargin);
    else if (eB < vB)
        scrollRect->SetVerticalNormalizedPosition(1.0f - (cT - (h + eB)) / range - normalizedMargin);
}

// The result is not clamped: with x 10 and width 20, position 25 gives 0.75 and position 40 gives
// 1.5.
Vector2 GetNormalizedPosition(const Rect& rect, Vector2 position) {
    return Vector2(rect.width != 0.0f ? (position.x - rect.x) / rect.width : 0.0f,
                   rect.height != 0.0f ? (position.y - rect.y) / rect.height : 0.0f);
}

// ---- other ------------------------------------------------------------------

bool AreBytesTheSame(const std::vector<uint8_t>* bytes, const std::vector<uint8_t>* otherBytes) {
    // Comes before the null check, so two null pointers count as equal. If just one is null, the
    // exception names that parameter.
    if (bytes == otherBytes) return true;
    if (!bytes || !otherBytes) throw ArgumentNullException(bytes ? "otherBytes" : "bytes");
    return *bytes == *otherBytes;
}

// The caller has to keep the returned scope in a local; a discarded result is destroyed at the end
// of the statement.
TemporaryRandomState UseTemporarily(const Random::State& randomState) { return TemporaryRandomState(randomState); }

std::string ToStringUnformatted(std::string_view guid) {
    // Braces go first, so a 38-character braced text is measured as 36 below and its hyphen
    // positions line up.
    if (guid.size() >= 2 && guid.front() == '{' && guid.back() == '}') guid = guid.substr(1, guid.size() - 2);
    std::string out;
    out.reserve(32);
    for (size_t i = 0; i < guid.size(); ++i) {
        const char c = guid[i];
        // Hyphens are skipped only at the four standard places of a 36-character text. Anywhere
        // else one reaches the digit test and throws.
        if (c == '-' && guid.size() == 36 && (i == 8 || i == 13 || i == 18 || i == 23)) continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw ArgumentException("Not a GUID: " + std::string(guid), "guid");
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Catches text made of valid digits but of the wrong length, including empty input.
    if (out.size() != 32) throw ArgumentException("Not a GUID: " + std::string(guid), "guid");
    return out;
}

bool ContainsCaseInsensitive(std::string_view s, std::string_view substring) {
    // Folds only A to Z ('A' is 65, 65 + 32 = 97 is 'a'), so the result does not depend on the
    // locale and other bytes must match exactly.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    return std::search(s.begin(), s.end(), substring.begin(), substring.end(), [&](char a, char b) {
               return lower(static_cast<unsigned char>(a)) == lower(static_cast<unsigned char>(b));
           }) != s.end();
}

std::string GetPath(const GameObject* gameObject) {
    if (!gameObject || !gameObject->IsAlive()) return "NULL";
    std::vector<const Transform*> chain;
    // Collected from the object up to its root, then read backwards, so scene Main with Hand under
    // Arm gives "Main/Arm/Hand".
    for (const Transform* t = gameObject->transform(); t; t = t->parent()) chain.push_back(t);
    std::string path = gameObject->scene().name();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += "/" + (*it)->gameObject()->name();
    return path;
}

std::string GetPath(const Component* component) {
    return component && component->IsAlive() ? GetPath(component->gameObject()) : "NULL";
}

// A hit without a collider ends up as "NULL" through the component overload.
std::string GetPath(const RaycastHit& hit) { return GetPath(hit.collider.Get()); }

void SmartDestroy(Object* target) { Object::Destroy(target); }

void LogDetails(const Collision& collision, std::string_view additionalContext) {
    Collider* other = collision.collider.Get();
    // Requires at least one contact; the exception for a collision without any leaves before
    // anything is logged.
    const ContactPoint& first = GetFirstContact(collision);
    Collider* self = first.thisCollider.Get();
    auto name = [](const Collider* c) { return c ? c->name() : std::string("null"); };
    std::string text = name(other) + " x " + name(self);
    if (!additionalContext.empty()) text += "\n" + std::string(additionalContext) + "\n";
    text += "\n" + GetPath(other) + "\n" + GetPath(self);
    text += "\n\nVelocity: " + F3(collision.relativeVelocity) + " (" +
            MathFormat::Fixed(collision.relativeVelocity.magnitude(), 3);
    text += ")\nPosition: " + F3(first.point);
    text += "\nNormal: " + F3(first.normal);
    Debug::Log(text, other);
}

namespace {
// Appends one node and recurses into its children. A grouping node adds no label and no depth, so
// its children keep its indentation. A typed root A whose first child is B gives "0: A", then a
// tab and "0: B" on the next line; the index is the position among siblings.
void AppendNode(std::string& out, const FrameLoopSystem& n, int depth, int index) {
    out.append(static_cast<size_t>(depth), '\t');
    int childDepth = depth;
    if (n.type) {
        out += std::to_string(index) + ": " + n.type->Name();
        ++childDepth;
    }
    for (size_t i = 0; i < n.subSystemList.size(); ++i) {
        out += "\n";
        AppendNode(out, n.subSystemList[i], childDepth, static_cast<int>(i));
    }
}

std::string_view TrimWhite(std::string_view s) {
    auto white = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && white(s.front())) s.remove_prefix(1);
    while (!s.empty() && white(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

void LogSubsystems(const FrameLoopSystem& system) {
    std::string text;
    AppendNode(text, system, 0, 0);
    // An untyped root leaves a leading newline before its first child, which the trim removes.
    Debug::Log(TrimWhite(text));
}

void RemoveSubstem(FrameLoopSystem& system, int index) {
    const int n = static_cast<int>(system.subSystemList.size());
    // Also rejects every index on an empty list, so n - 1 below cannot be negative when it is cast
    // to size_t.
    if (index < 0 || index >= n) throw ArgumentOutOfRangeException("index");
    std::vector<FrameLoopSystem> kept;
    kept.reserve(static_cast<size_t>(n - 1));
    for (int i = 0; i < n; ++i)
        if (i != index) kept.push_back(system.subSystemList[static_cast<size_t>(i)]);
    // The list is replaced only once the copy is complete, and the remaining children keep their
    // order.
    system.subSystemList = std::move(kept);
}

}  // namespace MiscExtensions
}  // namespace qm
