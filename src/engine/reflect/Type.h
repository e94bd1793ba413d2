#pragma once
// The type registry: one description per registered type, compared by
// identity. Names are given explicitly at registration (never taken from the
// compiler), so "SoundManager.RuntimeSoundPool" is whatever the class says.
//
// Registering a class (one block next to the class):
//
//   // Rigidbody.h
//   class Rigidbody : public Component {
//       QM_OBJECT(Rigidbody, Component)   // engine objects; QM_TYPE for plain types
//   public:
//       float mass = 1;
//   private:
//       float _drag = 0;
//   };
//   // Rigidbody.cpp
//   QM_REGISTER(Rigidbody) {
//       t.Name("Rigidbody").Namespace("")
//        .Field("mass", &Rigidbody::mass)
//        .PrivateField("_drag", &Rigidbody::_drag, SerializeField{});
//   }
//
// Registering an enumeration (the declaration must sit in the enum's namespace):
//
//   enum class ForceMode { Force, Acceleration };
//   QM_DECLARE_ENUM(ForceMode)                           // header
//   QM_REGISTER_ENUM(ForceMode) {                        // source
//       e.Name("ForceMode").Value("Force", ForceMode::Force).Value("Acceleration", ForceMode::Acceleration);
//   }
//
// A class template registers each instance inline, with its generic name:
//
//   template <class T> class ShuffleBag {
//   public:
//       using QmBase = NoBase;
//       using QmSelf = ShuffleBag;
//       static const Type& StaticType() {
//           static const Type& t = TypeBuilder<ShuffleBag>::Build(+[](TypeBuilder<ShuffleBag>& b) {
//               b.Name("ShuffleBag<" + TypeOf<T>().Name() + ">").GenericArguments({&TypeOf<T>()});
//           });
//           return t;
//       }
//   };
//
// Fields, properties and methods are listed in declaration order; a type's
// own list holds only what it declares (walk BaseType() for inherited ones).
// Only registered types can be found by name: outside text never creates an
// arbitrary type.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace qm {

class Object;
class Type;

// Attributes are small structs attached to types and members.
struct Attribute {
    virtual ~Attribute() = default;
};
// Marks a non-public field as serialised.
struct SerializeField : Attribute {};
// Keeps a public field out of serialisation.
struct NonSerialized : Attribute {};

using AttributeList = std::vector<std::shared_ptr<const Attribute>>;

template <class T>
const T* FindAttribute(const AttributeList& list) {
    for (const auto& a : list)
        if (auto p = dynamic_cast<const T*>(a.get())) return p;
    return nullptr;
}

// What kind of value a field holds; enough to set it from parsed text and to
// copy or walk it generically.
enum class ValueKind : uint8_t {
    Bool, Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double, String,
    Enum,        // type: the enum's description
    Vector2, Vector3, Vector4, Quaternion, Color, Color32, Vector2Int, Vector3Int, Rect, Bounds, Matrix4x4,
    AnimationCurve,  // a keyframed curve; a list of keys in files
    Struct,      // type: a registered value type; walk its fields
    ObjectRef,   // type: the referenced type; a weak handle to an engine object
    List,        // element: the element's description; list: its operations
};

struct ValueDesc;

struct ListOps {
    size_t (*size)(const void* list);
    void (*resize)(void* list, size_t n);  // fixed-size arrays throw unless n fits
    void* (*at)(void* list, size_t i);
    size_t fixedSize;                      // 0: growable
};

struct RefOps {
    Object* (*get)(const void* handle);              // null when empty or destroyed
    bool (*set)(void* handle, Object* target);       // false when the target has the wrong type
};

// A type description fetched on first use, so a type may hold references to itself.
struct LazyType {
    const Type& (*get)() = nullptr;
    const Type* operator->() const { return get ? &get() : nullptr; }
    operator const Type*() const { return get ? &get() : nullptr; }  // NOLINT(google-explicit-constructor)
};

struct ValueDesc {
    ValueKind kind;
    LazyType type;               // the value's type description (none for lists)
    const ValueDesc* element;    // List
    const ListOps* list;         // List
    const RefOps* ref;           // ObjectRef
    void (*copy)(const void* from, void* to);
    const void* cppKey;          // identifies the exact C++ type

    template <class T>
    bool Is() const;
};

template <class T>
const void* CppTypeKey() {
    static const char key = 0;
    return &key;
}
template <class T>
bool ValueDesc::Is() const { return cppKey == CppTypeKey<T>(); }

struct FieldInfo {
    std::string name;
    const ValueDesc* value;
    const Type* declaringType;
    bool isPublic;
    AttributeList attributes;
    void* (*address)(void* self);  // self points to the declaring type

    // Public fields unless NonSerialized; non-public ones with SerializeField.
    bool IsSerialized() const;
    template <class A>
    const A* GetAttribute() const { return FindAttribute<A>(attributes); }
    template <class A>
    bool HasAttribute() const { return GetAttribute<A>() != nullptr; }

    // Typed access; throws when T is not the field's C++ type.
    template <class T>
    T& Ref(void* self) const;
};

struct PropertyInfo {
    std::string name;
    const ValueDesc* value;
    const Type* declaringType;
    AttributeList attributes;
    std::function<std::any(const void* self)> get;
    std::function<void(void* self, const std::any& v)> set;  // empty: read-only
    bool CanWrite() const { return static_cast<bool>(set); }
};

struct MethodInfo {
    std::string name;
    const Type* declaringType;
    size_t parameterCount;
    AttributeList attributes;
    std::function<std::any(void* self, const std::vector<std::any>& args)> invoke;
    // A callback of a parameterless method bound to an object.
    std::function<void()> Bind(void* self) const;
};

struct EnumValue {
    std::string name;
    int64_t value;
};

enum class TypeKind : uint8_t { Class, Interface, Struct, Enum, Builtin };

class Type {
public:
    const std::string& Name() const { return _name; }
    const std::string& Namespace() const { return _namespace; }
    const std::string& FullName() const { return _fullName; }
    const std::string& ToString() const { return _fullName; }
    TypeKind Kind() const { return _kind; }
    const Type* BaseType() const { return _base; }
    // Every interface implemented, also by bases and by other interfaces.
    const std::vector<const Type*>& Interfaces() const { return _interfaces; }
    const std::vector<const Type*>& GenericArguments() const { return _genericArguments; }
    bool IsGeneric() const { return !_genericArguments.empty(); }
    bool IsInterface() const { return _kind == TypeKind::Interface; }
    bool IsEnum() const { return _kind == TypeKind::Enum; }
    bool IsAbstract() const { return _abstract || _kind == TypeKind::Interface; }
    bool IsValueType() const { return _kind == TypeKind::Struct || _kind == TypeKind::Enum || _kind == TypeKind::Builtin; }

    // other is this type, derives from it or implements it.
    bool IsAssignableFrom(const Type* other) const { return other && other->_ancestors.count(this) != 0; }
    bool IsAssignableFrom(const Type& other) const { return IsAssignableFrom(&other); }
    bool IsSubclassOf(const Type* other) const { return other != this && other && other->IsAssignableFrom(this) && !other->IsInterface(); }

    const std::vector<FieldInfo>& Fields() const { return _fields; }
    const std::vector<PropertyInfo>& Properties() const { return _properties; }
    const std::vector<MethodInfo>& Methods() const { return _methods; }
    const AttributeList& Attributes() const { return _attributes; }
    template <class A>
    const A* GetAttribute() const { return FindAttribute<A>(_attributes); }

    // Declared here only; null when absent.
    const FieldInfo* GetField(std::string_view name) const;
    const PropertyInfo* GetProperty(std::string_view name) const;
    const MethodInfo* GetMethod(std::string_view name) const;
    // Walks from this type up to the root; most derived first.
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    // All fields of this type and its bases, most derived type first.
    std::vector<const FieldInfo*> AllFields() const;

    // A new instance; null for abstract types or types without a factory.
    // Engine objects: use the object model's creation by type instead.
    bool CanCreate() const { return !IsAbstract() && (_create || _createObject); }
    void* CreateRaw() const { return _create && !IsAbstract() ? _create() : nullptr; }
    void DestroyRaw(void* p) const { if (p && _destroy) _destroy(p); }
    // Engine-object types: a new object (not yet known to the object model).
    Object* CreateObject() const { return _createObject && !IsAbstract() ? _createObject() : nullptr; }
    // Converts a pointer to this type into a pointer to the given base (or to
    // the engine object root); null when base is not an ancestor class.
    void* Upcast(void* self, const Type* base) const;
    // Pointer to this type from a pointer to the engine object root.
    void* FromObject(Object* o) const { return _fromObject ? _fromObject(o) : nullptr; }

    // Component classes: the frame loop's execution order (ties by creation)
    // and whether the type only presents (kept running by a frozen mirror).
    int32_t ExecutionOrder() const { return _executionOrder; }
    // The C++ class the description was built for (null for builtins and
    // enums); tells an object of an unregistered subclass from its base.
    const std::type_info* CppType() const { return _cppType; }
    bool IsPresentationOnly() const { return _presentationOnly; }

    // Enumerations: names and values in declaration order, aliases included.
    const std::vector<EnumValue>& EnumValues() const { return _enumValues; }
    ValueKind EnumUnderlying() const { return _enumUnderlying; }
    // The first name of a value; empty when none has it.
    std::string EnumName(int64_t value) const;
    bool TryParseEnum(std::string_view name, int64_t& value) const;

private:
    template <class>
    friend class TypeBuilder;
    template <class>
    friend class EnumBuilder;
    friend class TypeRegistry;
    friend struct TypeSetup;

    std::string _name, _namespace, _fullName;
    TypeKind _kind = TypeKind::Class;
    bool _abstract = false;
    bool _presentationOnly = false;
    int32_t _executionOrder = 0;
    const Type* _base = nullptr;
    std::vector<const Type*> _ownInterfaces;
    std::vector<const Type*> _interfaces;
    std::vector<const Type*> _genericArguments;
    std::unordered_set<const Type*> _ancestors;
    std::vector<FieldInfo> _fields;
    std::vector<PropertyInfo> _properties;
    std::vector<MethodInfo> _methods;
    AttributeList _attributes;
    std::vector<EnumValue> _enumValues;
    ValueKind _enumUnderlying = ValueKind::Int32;
    void* (*_create)() = nullptr;
    void (*_destroy)(void*) = nullptr;
    Object* (*_createObject)() = nullptr;
    void* (*_toBase)(void*) = nullptr;
    void* (*_toObject)(void*) = nullptr;
    void* (*_fromObject)(Object*) = nullptr;
    const std::type_info* _cppType = nullptr;
};

class TypeRegistry {
public:
    // Registered types only; null for any other name.
    static const Type* FindByFullName(std::string_view fullName);
    // Every registered type in registration order.
    static std::vector<const Type*> All();
    // Completes a built description and files it by full name; a second
    // type with the same full name is an error.
    static const Type& Add(std::unique_ptr<Type> type);
};

// Builtin descriptions of the primitive value types; ordinary lookup finds
// these, ADL finds the ones declared next to enums and engine value types.
const Type& QmTypeOf(bool*);
const Type& QmTypeOf(int8_t*);
const Type& QmTypeOf(uint8_t*);
const Type& QmTypeOf(int16_t*);
const Type& QmTypeOf(uint16_t*);
const Type& QmTypeOf(int32_t*);
const Type& QmTypeOf(uint32_t*);
const Type& QmTypeOf(int64_t*);
const Type& QmTypeOf(uint64_t*);
const Type& QmTypeOf(float*);
const Type& QmTypeOf(double*);
const Type& QmTypeOf(std::string*);

template <class T>
const Type& TypeOf() {
    if constexpr (requires { T::StaticType(); }) {
        static_assert(std::is_same_v<typename T::QmSelf, T>, "register the type itself (QM_TYPE / QM_OBJECT), not only a base");
        return T::StaticType();
    }
    else
        return QmTypeOf(static_cast<T*>(nullptr));
}

// ---- value descriptions ------------------------------------------------

template <class T, class = void>
struct ValueTraits;

// Engine value types (vectors, colours, ...): see EngineValues.h.
template <class T>
struct EngineValueKind;  // specialised per value kind (and for Ref<T> by the object model)

namespace reflect_detail {
template <class T>
void CopyAssign(const void* from, void* to) { *static_cast<T*>(to) = *static_cast<const T*>(from); }

template <class T>
ValueKind ScalarKind() {
    if constexpr (std::is_same_v<T, bool>) return ValueKind::Bool;
    else if constexpr (std::is_same_v<T, float>) return ValueKind::Float;
    else if constexpr (std::is_same_v<T, double>) return ValueKind::Double;
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) return std::is_signed_v<T> ? ValueKind::Int8 : ValueKind::UInt8;
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 2) return std::is_signed_v<T> ? ValueKind::Int16 : ValueKind::UInt16;
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 4) return std::is_signed_v<T> ? ValueKind::Int32 : ValueKind::UInt32;
    else return std::is_signed_v<T> ? ValueKind::Int64 : ValueKind::UInt64;
}
template <class T>
using Canonical = std::conditional_t<std::is_same_v<T, bool>, bool,
    std::conditional_t<std::is_floating_point_v<T>, T,
    std::conditional_t<sizeof(T) == 1, std::conditional_t<std::is_signed_v<T>, int8_t, uint8_t>,
    std::conditional_t<sizeof(T) == 2, std::conditional_t<std::is_signed_v<T>, int16_t, uint16_t>,
    std::conditional_t<sizeof(T) == 4, std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>,
    std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>>>>>>;
}  // namespace reflect_detail

template <class T>
const ValueDesc& ValueOf() { return ValueTraits<T>::Get(); }

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static const ValueDesc& Get() {
        static const ValueDesc d{reflect_detail::ScalarKind<T>(), {&TypeOf<reflect_detail::Canonical<T>>}, nullptr,
                                 nullptr, nullptr, &reflect_detail::CopyAssign<T>, CppTypeKey<T>()};
        return d;
    }
};

template <>
struct ValueTraits<std::string> {
    static const ValueDesc& Get() {
        static const ValueDesc d{ValueKind::String, {&TypeOf<std::string>}, nullptr, nullptr, nullptr,
                                 &reflect_detail::CopyAssign<std::string>, CppTypeKey<std::string>()};
        return d;
    }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static const ValueDesc& Get() {
        static const ValueDesc d{ValueKind::Enum, {&TypeOf<T>}, nullptr, nullptr, nullptr,
                                 &reflect_detail::CopyAssign<T>, CppTypeKey<T>()};
        return d;
    }
};

}  // namespace qm

#include "engine/reflect/EngineValues.h"

namespace qm {

// Registered value types (QM_TYPE structs) hold fields of their own.
template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_class_v<T> && requires { T::StaticType(); }>> {
    static const ValueDesc& Get() {
        static const ValueDesc d{ValueKind::Struct, {&TypeOf<T>}, nullptr, nullptr, nullptr,
                                 &reflect_detail::CopyAssign<T>, CppTypeKey<T>()};
        return d;
    }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<requires { EngineValueKind<T>::KIND; }>> {
    static const ValueDesc& Get() {
        static const ValueDesc d{EngineValueKind<T>::KIND, {&TypeOf<T>}, nullptr, nullptr, nullptr,
                                 &reflect_detail::CopyAssign<T>, CppTypeKey<T>()};
        return d;
    }
};

template <class E>
struct ValueTraits<std::vector<E>> {
    static_assert(!std::is_same_v<E, bool>, "use std::vector<uint8_t> for lists of flags");
    static const ValueDesc& Get() {
        static const ListOps ops{
            [](const void* l) { return static_cast<const std::vector<E>*>(l)->size(); },
            [](void* l, size_t n) { static_cast<std::vector<E>*>(l)->resize(n); },
            [](void* l, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(l))[i]; }, 0};
        static const ValueDesc d{ValueKind::List, {}, &ValueOf<E>(), &ops, nullptr,
                                 &reflect_detail::CopyAssign<std::vector<E>>, CppTypeKey<std::vector<E>>()};
        return d;
    }
};

void ThrowFixedSizeList(size_t expected, size_t requested);

template <class E, size_t N>
struct ValueTraits<std::array<E, N>> {
    static const ValueDesc& Get() {
        static const ListOps ops{
            [](const void*) { return N; },
            [](void*, size_t n) { if (n > N) ThrowFixedSizeList(N, n); },
            [](void* l, size_t i) -> void* { return &(*static_cast<std::array<E, N>*>(l))[i]; }, N};
        static const ValueDesc d{ValueKind::List, {}, &ValueOf<E>(), &ops, nullptr,
                                 &reflect_detail::CopyAssign<std::array<E, N>>, CppTypeKey<std::array<E, N>>()};
        return d;
    }
};

void ThrowFieldTypeMismatch(const FieldInfo& f);

template <class T>
T& FieldInfo::Ref(void* self) const {
    if (!value->Is<T>()) ThrowFieldTypeMismatch(*this);
    return *static_cast<T*>(address(self));
}

// ---- builders -------------------------------------------------------------

struct NoBase {};

struct TypeSetup {
    static void SetNames(Type& t, std::string name, std::string ns);
    static void MakeBuiltin(Type& t);
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(Type& t) : _t(t) {}

    TypeBuilder& Name(std::string name) { _t._name = std::move(name); return *this; }
    TypeBuilder& Namespace(std::string ns) { _t._namespace = std::move(ns); return *this; }
    TypeBuilder& Interface() { _t._kind = TypeKind::Interface; return *this; }
    TypeBuilder& ValueType() { _t._kind = TypeKind::Struct; return *this; }
    TypeBuilder& Abstract() { _t._abstract = true; return *this; }
    TypeBuilder& ExecutionOrder(int32_t order) { _t._executionOrder = order; return *this; }
    TypeBuilder& PresentationOnly(bool value = true) { _t._presentationOnly = value; return *this; }
    TypeBuilder& GenericArguments(std::vector<const Type*> args) { _t._genericArguments = std::move(args); return *this; }
    template <class... A>
    TypeBuilder& Attributes(A... attrs) { (_t._attributes.push_back(std::make_shared<const A>(attrs)), ...); return *this; }

    // An implemented interface (a registered QM_TYPE interface class).
    template <class I>
    TypeBuilder& Implements() {
        static_assert(std::is_base_of_v<I, C>, "the class must derive from the interface");
        _t._ownInterfaces.push_back(&TypeOf<I>());
        return *this;
    }

    // Fields by member pointer: t.Field<&Rigidbody::mass>("mass").
    template <auto Member, class... A>
    TypeBuilder& Field(std::string name, A... attrs) { return AddField<Member>(std::move(name), true, attrs...); }
    template <auto Member, class... A>
    TypeBuilder& PrivateField(std::string name, A... attrs) { return AddField<Member>(std::move(name), false, attrs...); }

    // A property through a getter and an optional setter.
    template <class V>
    TypeBuilder& Property(std::string name, std::function<V(const C&)> get, std::function<void(C&, V)> set = {}) {
        PropertyInfo p;
        p.name = std::move(name);
        p.value = &ValueOf<V>();
        p.declaringType = &_t;
        p.get = [get](const void* self) -> std::any { return get(*static_cast<const C*>(self)); };
        if (set) p.set = [set](void* self, const std::any& v) { set(*static_cast<C*>(self), std::any_cast<V>(v)); };
        _t._properties.push_back(std::move(p));
        return *this;
    }

    // A method callable by name; arguments and result travel as std::any.
    template <class R, class... P>
    TypeBuilder& Method(std::string name, R (C::*m)(P...)) {
        MethodInfo info;
        info.name = std::move(name);
        info.declaringType = &_t;
        info.parameterCount = sizeof...(P);
        info.invoke = [m](void* self, const std::vector<std::any>& args) -> std::any {
            return Call(static_cast<C*>(self), m, args, std::index_sequence_for<P...>{});
        };
        _t._methods.push_back(std::move(info));
        return *this;
    }

    static const Type& Build(void (*describe)(TypeBuilder&));

private:
    template <class P>
    struct MemberOf;
    template <class M, class D>
    struct MemberOf<M D::*> {
        using type = M;
        using owner = D;
    };

    template <auto Member, class... A>
    TypeBuilder& AddField(std::string name, bool isPublic, A... attrs) {
        using M = typename MemberOf<decltype(Member)>::type;
        static_assert(std::is_same_v<typename MemberOf<decltype(Member)>::owner, C>,
                      "register a field on the class that declares it");
        FieldInfo f;
        f.name = std::move(name);
        f.value = &ValueOf<M>();
        f.declaringType = &_t;
        f.isPublic = isPublic;
        (f.attributes.push_back(std::make_shared<const A>(attrs)), ...);
        f.address = [](void* self) -> void* { return &(static_cast<C*>(self)->*Member); };
        _t._fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... P, size_t... I>
    static std::any Call(C* self, R (C::*m)(P...), const std::vector<std::any>& args, std::index_sequence<I...>);

    Type& _t;
};

void ThrowArgumentCount(const std::string& method, size_t expected, size_t given);

template <class C>
const Type& TypeBuilder<C>::Build(void (*describe)(TypeBuilder&)) {
    auto t = std::make_unique<Type>();
    t->_cppType = &typeid(C);
    using Base = typename C::QmBase;
    if constexpr (!std::is_same_v<Base, NoBase>) {
        static_assert(std::is_base_of_v<Base, C>, "QmBase must be a base class");
        t->_base = &TypeOf<Base>();
        t->_toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<C*>(p)); };
    }
    if constexpr (std::is_abstract_v<C>) {
        t->_abstract = true;
    } else if constexpr (std::is_default_constructible_v<C>) {
        if constexpr (std::is_base_of_v<Object, C>)
            t->_createObject = []() -> Object* { return static_cast<Object*>(new C()); };
        else if constexpr (std::is_destructible_v<C>) {
            t->_create = []() -> void* { return new C(); };
            t->_destroy = [](void* p) { delete static_cast<C*>(p); };
        }
    }
    if constexpr (std::is_base_of_v<Object, C>) {
        t->_toObject = [](void* p) -> void* { return static_cast<Object*>(static_cast<C*>(p)); };
        t->_fromObject = [](Object* o) -> void* { return dynamic_cast<C*>(o); };
    }
    TypeBuilder b(*t);
    describe(b);
    return TypeRegistry::Add(std::move(t));
}

template <class C>
template <class R, class... P, size_t... I>
std::any TypeBuilder<C>::Call(C* self, R (C::*m)(P...), const std::vector<std::any>& args, std::index_sequence<I...>) {
    if (args.size() != sizeof...(P)) ThrowArgumentCount("method", sizeof...(P), args.size());
    if constexpr (std::is_void_v<R>) {
        (self->*m)(std::any_cast<std::decay_t<P>>(args[I])...);
        return {};
    } else {
        return (self->*m)(std::any_cast<std::decay_t<P>>(args[I])...);
    }
}

template <class E>
class EnumBuilder {
public:
    explicit EnumBuilder(Type& t) : _t(t) {}
    EnumBuilder& Name(std::string name) { _t._name = std::move(name); return *this; }
    EnumBuilder& Namespace(std::string ns) { _t._namespace = std::move(ns); return *this; }
    EnumBuilder& Value(std::string name, E v) {
        _t._enumValues.push_back({std::move(name), static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(v))});
        return *this;
    }
    static const Type& Build(void (*describe)(EnumBuilder&)) {
        auto t = std::make_unique<Type>();
        t->_kind = TypeKind::Enum;
        t->_enumUnderlying = reflect_detail::ScalarKind<std::underlying_type_t<E>>();
        EnumBuilder b(*t);
        describe(b);
        return TypeRegistry::Add(std::move(t));
    }

private:
    Type& _t;
};

}  // namespace qm

#include "engine/reflect/TypeMacros.h"
