#pragma once
// Ref<T>: a weak, checked handle to an engine object. A handle to a destroyed
// object compares equal to null and converts to false; dereferencing it
// throws MissingReferenceException (UnassignedReferenceException when it was
// never set). Handles compare and hash by identity.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace qm {

[[noreturn]] void ThrowDestroyedReference(const ObjectAnchor* anchor, const Type* expected);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* p) : _anchor(p ? p->Anchor() : nullptr), _ptr(p) {}  // NOLINT(google-explicit-constructor)
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : _anchor(other.Anchor()), _ptr(other.Unchecked()) {}  // NOLINT

    // The object, or null when empty or destroyed.
    T* Get() const { return _anchor && _anchor->object ? _ptr : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }  // NOLINT(google-explicit-constructor)

    // The pointer without the liveness check (for identity only).
    T* Unchecked() const { return _ptr; }
    const std::shared_ptr<ObjectAnchor>& Anchor() const { return _anchor; }
    int32_t InstanceID() const { return _anchor ? _anchor->instanceId : 0; }
    void Reset() { _anchor.reset(); _ptr = nullptr; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        if (_anchor == other.Anchor()) return true;
        return Get() == nullptr && other.Get() == nullptr;
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return p ? _anchor && _anchor->object && _ptr == p : Get() == nullptr; }

private:
    T& Checked() const {
        if (!_anchor || !_anchor->object) ThrowDestroyedReference(_anchor.get(), nullptr);
        return *_ptr;
    }

    std::shared_ptr<ObjectAnchor> _anchor;
    T* _ptr = nullptr;
};

// References in serialised fields.
template <class T>
struct ValueTraits<Ref<T>, void> {
    static const ValueDesc& Get() {
        static const RefOps ops{
            [](const void* h) -> Object* { return static_cast<const Ref<T>*>(h)->Get(); },
            [](void* h, Object* target) {
                if (!target) {
                    static_cast<Ref<T>*>(h)->Reset();
                    return true;
                }
                T* typed = dynamic_cast<T*>(target);
                if (!typed) return false;
                *static_cast<Ref<T>*>(h) = typed;
                return true;
            }};
        static const ValueDesc d{ValueKind::ObjectRef, {&TypeOf<T>}, nullptr, nullptr, &ops,
                                 &reflect_detail::CopyAssign<Ref<T>>, CppTypeKey<Ref<T>>()};
        return d;
    }
};

}  // namespace qm

template <class T>
struct std::hash<qm::Ref<T>> {
    size_t operator()(const qm::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.Anchor().get()); }
};

// Unordered containers keyed by handles match by identity.
template <class T>
struct std::equal_to<qm::Ref<T>> {
    bool operator()(const qm::Ref<T>& a, const qm::Ref<T>& b) const noexcept { return a.Anchor() == b.Anchor(); }
};
