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
//        .Field<&Rigidbody::mass>("mass")
//        .PrivateField<&Rigidbody::_drag>("_drag", SerializeField{});
//   }
//
// Registering an enumeration (the declaration must sit in the enum's namespace):
//
//   enum class ForceMode { Force, Acceleration };
//   QM_DECLARE_ENUM(ForceMode)                           // header
//   QM_REGISTER_ENUM(ForceMode) {                        // source
//       e.Name("ForceMode").Values(QM_ENUMERATORS(ForceMode, Force, Acceleration));
//   }
//
// QM_ENUMERATORS registers each enumerator under its own name, in the order
// written; a value whose name differs from its enumerator takes .Value, in
// line with the others: .Values(QM_ENUMERATORS(KeyCode, None, Tab))
// .Value("Enter", KeyCode::Return).Values(QM_ENUMERATORS(KeyCode, Escape)).
//
// A class template registers each instance inline, with its generic name:
//
//   template <class T> class ShuffleBag {
//   public:
//       using QmBase = NoBase;
//       using QmSelf = ShuffleBag;
//       static const Type& StaticType() {
//           static const Type& t = TypeBuilder<ShuffleBag>::Build(+[](TypeBuilder<ShuffleBag>& b) {
//               b.template GenericInstance<T>("ShuffleBag");  // "ShuffleBag<MovementState>"
//           });
//           return t;
//       }
//   };
//
// Constructors with arguments are registered by their parameter types and may
// be non-public; arguments are matched exactly:
//
//   t.Name("Ticket").Constructor<int, std::string>();
//   void* p = TypeOf<Ticket>().CreateRaw({std::any(7), std::any(std::string("a"))}, true);
//
// Each type is listed in a module ("Quennemarch" unless it says
// `.InModule(name)`; builtins in "System"); `TypeRegistry::Modules()` lists
// them and each finds its own types by full name. `DynamicList` makes lists
// and arrays of an element type known only by its description.
//
// Fields, properties and methods are listed in declaration order; a type's
// own list holds only what it declares (walk BaseType() for inherited ones).
// Only registered types can be found by name: outside text never creates an
// arbitrary type.
#include <any>
#include <concepts>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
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
    Dictionary,  // key, element: the keys' and values' descriptions; dictionary: its operations
    Queue,       // element; list: its operations (first in, first out: index 0 is the front)
    Array,       // element; array: a rectangular array of rank 1 to 3
    Shared,      // type: the declared class; shared: a shared pointer to it (null, or any class derived from it)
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

// Maps (std::map): entries in key order.
struct DictionaryOps {
    size_t (*size)(const void* dictionary);
    void (*clear)(void* dictionary);
    void (*forEach)(const void* dictionary, void* context, void (*each)(void* context, const void* key, const void* value));
    // A new default key or value of the dictionary's types, and its release.
    void* (*newKey)();
    void (*deleteKey)(void* key);
    void* (*newValue)();
    void (*deleteValue)(void* value);
    // Adds the entry, or replaces the value of an equal key.
    void (*set)(void* dictionary, const void* key, const void* value);
};

// Rectangular arrays; flat positions count dimension 0 fastest.
struct ArrayOps {
    int rank;
    int (*length)(const void* array, int dimension);
    void (*allocate)(void* array, const int* lengths);  // default elements; throws for negative lengths
    void* (*at)(void* array, size_t flat);
};

// Shared pointers to registered classes.
struct SharedOps {
    // Null for an empty pointer; else the object's run-time type, its identity
    // (the address of the whole object) and the object as that type.
    const Type* (*runtimeType)(const void* pointer);
    const void* (*identity)(const void* pointer);
    void* (*object)(const void* pointer);
    std::shared_ptr<void> (*owner)(const void* pointer);
    // Points at object, an instance of type kept alive by owner (null object:
    // empty); false, leaving the pointer as it was, when type is not the
    // declared class or derived from it.
    bool (*set)(void* pointer, std::shared_ptr<void> owner, void* object, const Type* type);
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
    const ValueDesc* key = nullptr;              // Dictionary
    const DictionaryOps* dictionary = nullptr;   // Dictionary
    const ArrayOps* array = nullptr;             // Array
    const SharedOps* shared = nullptr;           // Shared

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
    std::any (*read)(const void* self) = nullptr;             // null for fields that cannot be copied
    bool (*write)(void* self, const std::any& v) = nullptr;   // false when v holds another type

    // Public fields unless NonSerialized; non-public ones with SerializeField.
    bool IsSerialized() const;
    template <class A>
    const A* GetAttribute() const { return FindAttribute<A>(attributes); }
    template <class A>
    bool HasAttribute() const { return GetAttribute<A>() != nullptr; }

    // Typed access; throws when T is not the field's C++ type.
    template <class T>
    T& Ref(void* self) const;
    // Untyped access; the value travels as the field's exact C++ type.
    // SetValue throws when v holds another type.
    std::any GetValue(const void* self) const;
    void SetValue(void* self, const std::any& v) const;
};

struct PropertyInfo {
    std::string name;
    const ValueDesc* value;
    const Type* declaringType;
    AttributeList attributes;
    std::function<std::any(const void* self)> get;
    std::function<void(void* self, const std::any& v)> set;  // empty: read-only
    // Writable properties: the current value copied into a temporary of the
    // property's type, handed to edit, and set back when edit returns true.
    std::function<void(void* self, const std::function<bool(void* value)>& edit)> update;
    bool CanWrite() const { return static_cast<bool>(set); }
};

struct MethodInfo {
    std::string name;
    const Type* declaringType;
    size_t parameterCount;
    AttributeList attributes;
    std::function<std::any(void* self, const std::vector<std::any>& args)> invoke;
    const void* resultKey = nullptr;  // CppTypeKey of the result type (void included)
    // A callback of a parameterless method bound to an object.
    std::function<void()> Bind(void* self) const;
    template <class R>
    bool Returns() const { return resultKey == CppTypeKey<R>(); }
    // A parameterless method returning R bound to an object; throws when the
    // method takes arguments or returns another type.
    template <class R>
    std::function<R()> BindAs(void* self) const;
    template <class A>
    const A* GetAttribute() const { return FindAttribute<A>(attributes); }
};

// A constructor registered with its parameter types; arguments travel as
// std::any and must hold exactly those types.
struct ConstructorInfo {
    std::vector<const std::type_info*> parameters;
    bool isPublic;
    void* (*invoke)(const std::vector<std::any>& args);  // a new instance of the declaring type
    bool Accepts(const std::vector<std::any>& args) const;
};

// Operations on lists (std::vector) of one element type, so a list can be
// made and filled knowing only the element's description.
struct CollectionOps {
    const ValueDesc* list;  // the description of std::vector<E>
    void* (*create)(size_t capacity);
    void (*destroy)(void* list);
    void* (*clone)(const void* list);
    bool (*append)(void* list, const std::any& item);  // false when item holds no E
    bool (*assign)(void* list, size_t i, const std::any& item);
    std::any (*get)(const void* list, size_t i);
};

// A loaded module of types: one for the builtins ("System"), the engine's
// types by default ("Quennemarch"), others where a type names its module.
class Module {
public:
    const std::string& Name() const { return _name; }
    // A dynamic module is left out where only the shipped modules count.
    bool IsDynamic() const { return _dynamic; }
    // A registered type of this module; null for any other name.
    const Type* FindType(std::string_view fullName) const;
    // The module's public types in registration order.
    std::vector<const Type*> PublicTypes() const;

private:
    friend class TypeRegistry;
    std::string _name;
    bool _dynamic = false;
    std::vector<const Type*> _types;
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
    // The module the type belongs to and whether it is listed there as public.
    const Module& GetModule() const { return *_module; }
    bool IsPublic() const { return _public; }
    bool IsInterface() const { return _kind == TypeKind::Interface; }
    bool IsEnum() const { return _kind == TypeKind::Enum; }
    bool IsAbstract() const { return _abstract || _kind == TypeKind::Interface; }
    // Copied by value: structs, enums and the builtin numbers and engine
    // values; text and curves are reference types.
    bool IsValueType() const {
        return _kind == TypeKind::Struct || _kind == TypeKind::Enum || (_kind == TypeKind::Builtin && !_referenceBuiltin);
    }

    // other is this type, derives from it or implements it.
    bool IsAssignableFrom(const Type* other) const { return other && other->_ancestors.count(this) != 0; }
    bool IsAssignableFrom(const Type& other) const { return IsAssignableFrom(&other); }
    bool IsSubclassOf(const Type* other) const { return other != this && other && other->IsAssignableFrom(this) && !other->IsInterface(); }

    const std::vector<FieldInfo>& Fields() const { return _fields; }
    // Static fields this type declares (address ignores self), apart from the instance fields.
    const std::vector<FieldInfo>& StaticFields() const { return _staticFields; }
    const std::vector<PropertyInfo>& Properties() const { return _properties; }
    const std::vector<MethodInfo>& Methods() const { return _methods; }
    const AttributeList& Attributes() const { return _attributes; }
    template <class A>
    const A* GetAttribute() const { return FindAttribute<A>(_attributes); }
    // Every attribute of kind A on this type and, with inherit, on its base
    // types (this type's first).
    template <class A>
    std::vector<const A*> GetAttributes(bool inherit) const;
    // The single attribute of kind A (bases too with inherit); null when there
    // is none, an error when there are several.
    template <class A>
    const A* GetAttribute(bool inherit) const;
    template <class A>
    bool HasAttribute(bool inherit = false) const { return !GetAttributes<A>(inherit).empty(); }

    // Declared here only; null when absent.
    const FieldInfo* GetField(std::string_view name) const;
    const PropertyInfo* GetProperty(std::string_view name) const;
    const MethodInfo* GetMethod(std::string_view name) const;
    // Walks from this type up to the root; most derived first.
    const FieldInfo* FindField(std::string_view name) const;
    const PropertyInfo* FindProperty(std::string_view name) const;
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
    // Registered constructors with arguments, in registration order.
    const std::vector<ConstructorInfo>& Constructors() const { return _constructors; }
    // The first registered constructor of the given access (non-public ones
    // when nonPublic) that accepts the arguments; null when none does.
    const ConstructorInfo* FindConstructor(const std::vector<std::any>& args, bool nonPublic) const;
    // A new instance through FindConstructor; throws when no constructor fits.
    // Engine-object types give a pointer to the object root with CreateObject.
    void* CreateRaw(const std::vector<std::any>& args, bool nonPublic) const;
    Object* CreateObject(const std::vector<std::any>& args, bool nonPublic) const;

    // Lists of this element type; null when the type cannot be a list element
    // (engine objects, abstract types, flags).
    const CollectionOps* Collections() const { return _collections && !IsAbstract() ? &_collections() : nullptr; }

    // Converts a pointer to this type into a pointer to the given base (or to
    // the engine object root); null when base is not an ancestor class.
    void* Upcast(void* self, const Type* base) const;
    // self (of this type) as the interface it or a base implements through
    // Implements<I>(); null when none does.
    void* AsInterface(void* self, const Type& interfaceType) const;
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
    bool _public = true;
    bool _referenceBuiltin = false;
    std::string _moduleName;
    const Module* _module = nullptr;
    std::vector<ConstructorInfo> _constructors;
    const CollectionOps& (*_collections)() = nullptr;
    int32_t _executionOrder = 0;
    const Type* _base = nullptr;
    std::vector<const Type*> _ownInterfaces;
    std::vector<const Type*> _interfaces;
    std::vector<const Type*> _genericArguments;
    std::unordered_set<const Type*> _ancestors;
    std::vector<FieldInfo> _fields;
    std::vector<FieldInfo> _staticFields;
    std::vector<std::pair<const Type*, void* (*)(void*)>> _interfaceCasts;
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
    // The loaded modules in the order their first type was registered.
    static std::vector<const Module*> Modules();
    static const Module* FindModule(std::string_view name);
    // Creates the module when needed and sets its dynamic flag.
    static const Module& DefineModule(std::string_view name, bool dynamic);
};

// The run-time type of an object: its virtual GetType where it has one,
// else its static type.
template <class T>
const Type& GetRuntimeType(const T& object);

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
const Type& QmTypeOf(char16_t*);  // a UTF-16 code unit, stored as a 16-bit unsigned value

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
using Canonical = std::conditional_t<std::is_same_v<T, bool> || std::is_same_v<T, char16_t>, T,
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

template <class K, class V>
struct ValueTraits<std::map<K, V>> {
    using M = std::map<K, V>;
    static const ValueDesc& Get() {
        static const DictionaryOps ops{
            [](const void* m) { return static_cast<const M*>(m)->size(); },
            [](void* m) { static_cast<M*>(m)->clear(); },
            [](const void* m, void* context, void (*each)(void*, const void*, const void*)) {
                for (const auto& [k, v] : *static_cast<const M*>(m)) each(context, &k, &v);
            },
            []() -> void* { return new K(); },
            [](void* k) { delete static_cast<K*>(k); },
            []() -> void* { return new V(); },
            [](void* v) { delete static_cast<V*>(v); },
            [](void* m, const void* k, const void* v) {
                (*static_cast<M*>(m))[*static_cast<const K*>(k)] = *static_cast<const V*>(v);
            }};
        static const ValueDesc d{ValueKind::Dictionary, {}, &ValueOf<V>(), nullptr, nullptr,
                                 &reflect_detail::CopyAssign<M>, CppTypeKey<M>(), &ValueOf<K>(), &ops};
        return d;
    }
};

template <class E>
struct ValueTraits<std::deque<E>> {
    using Q = std::deque<E>;
    static const ValueDesc& Get() {
        static const ListOps ops{
            [](const void* q) { return static_cast<const Q*>(q)->size(); },
            [](void* q, size_t n) { static_cast<Q*>(q)->resize(n); },
            [](void* q, size_t i) -> void* { return &(*static_cast<Q*>(q))[i]; }, 0};
        static const ValueDesc d{ValueKind::Queue, {}, &ValueOf<E>(), &ops, nullptr,
                                 &reflect_detail::CopyAssign<Q>, CppTypeKey<Q>()};
        return d;
    }
};

template <class T>
struct ValueTraits<std::shared_ptr<T>, std::enable_if_t<std::is_class_v<T> && requires { T::StaticType(); }>> {
    using P = std::shared_ptr<T>;
    static const ValueDesc& Get() {
        static const SharedOps ops{
            [](const void* p) -> const Type* {
                const T* o = static_cast<const P*>(p)->get();
                return o ? &GetRuntimeType(*o) : nullptr;
            },
            [](const void* p) -> const void* {
                const T* o = static_cast<const P*>(p)->get();
                if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(o);
                else return o;
            },
            [](const void* p) -> void* {
                T* o = static_cast<const P*>(p)->get();
                if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<void*>(o);
                else return o;
            },
            [](const void* p) -> std::shared_ptr<void> { return *static_cast<const P*>(p); },
            [](void* p, std::shared_ptr<void> owner, void* object, const Type* type) {
                if (!object) {
                    static_cast<P*>(p)->reset();
                    return true;
                }
                void* base = type ? type->Upcast(object, &TypeOf<T>()) : nullptr;
                if (!base) return false;
                *static_cast<P*>(p) = P(std::move(owner), static_cast<T*>(base));
                return true;
            }};
        static const ValueDesc d{ValueKind::Shared, {&TypeOf<T>}, nullptr, nullptr, nullptr,
                                 &reflect_detail::CopyAssign<P>, CppTypeKey<P>(), nullptr, nullptr, nullptr, &ops};
        return d;
    }
};

void ThrowFieldTypeMismatch(const FieldInfo& f);
void ThrowArgumentCount(const std::string& method, size_t expected, size_t given);
void ThrowMethodSignature(const MethodInfo& m);
void ThrowAmbiguousAttribute(const Type& t);

namespace reflect_detail {
template <class E>
const CollectionOps& CollectionOpsOf() {
    using L = std::vector<E>;
    static const CollectionOps ops{
        &ValueOf<L>(),
        [](size_t capacity) -> void* {
            auto l = new L();
            l->reserve(capacity);
            return l;
        },
        [](void* l) { delete static_cast<L*>(l); },
        [](const void* l) -> void* { return new L(*static_cast<const L*>(l)); },
        [](void* l, const std::any& item) {
            auto e = std::any_cast<E>(&item);
            if (e) static_cast<L*>(l)->push_back(*e);
            return e != nullptr;
        },
        [](void* l, size_t i, const std::any& item) {
            auto e = std::any_cast<E>(&item);
            if (e) (*static_cast<L*>(l))[i] = *e;
            return e != nullptr;
        },
        [](const void* l, size_t i) -> std::any { return (*static_cast<const L*>(l))[i]; }};
    return ops;
}
// Element types a list can be made of without knowing them statically.
template <class E>
constexpr bool LIST_ELEMENT = !std::is_same_v<E, bool> && !std::is_polymorphic_v<E> &&
                              std::is_default_constructible_v<E> && std::is_copy_constructible_v<E> &&
                              std::is_copy_assignable_v<E> && std::is_destructible_v<E>;
}  // namespace reflect_detail

template <class R>
std::function<R()> MethodInfo::BindAs(void* self) const {
    if (parameterCount != 0) ThrowArgumentCount(name, parameterCount, 0);
    if (!Returns<R>()) ThrowMethodSignature(*this);
    auto call = invoke;
    if constexpr (std::is_void_v<R>)
        return [call, self]() { call(self, {}); };
    else
        return [call, self]() -> R { return std::any_cast<R>(call(self, {})); };
}

template <class A>
std::vector<const A*> Type::GetAttributes(bool inherit) const {
    std::vector<const A*> out;
    for (const Type* t = this; t; t = inherit ? t->_base : nullptr)
        for (const auto& a : t->_attributes)
            if (auto p = dynamic_cast<const A*>(a.get())) out.push_back(p);
    return out;
}

template <class A>
const A* Type::GetAttribute(bool inherit) const {
    auto all = GetAttributes<A>(inherit);
    if (all.size() > 1) ThrowAmbiguousAttribute(*this);
    return all.empty() ? nullptr : all.front();
}

template <class T>
const Type& GetRuntimeType(const T& object) {
    if constexpr (requires { { object.GetType() } -> std::same_as<const Type&>; })
        return object.GetType();
    else
        return TypeOf<T>();
}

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
    static void MakeReferenceBuiltin(Type& t);
    static void SetCollections(Type& t, const CollectionOps& (*ops)());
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
    // A generic instance: name becomes "Name<Arg1, Arg2>" from the arguments'
    // short names, and the arguments are kept.
    template <class... A>
    TypeBuilder& GenericInstance(const std::string& name) {
        static_assert(sizeof...(A) > 0, "a generic instance has arguments");
        std::string full = name + "<";
        ((full += TypeOf<A>().Name() + ", "), ...);
        full.resize(full.size() - 2);
        _t._name = full + ">";
        _t._genericArguments = {&TypeOf<A>()...};
        return *this;
    }
    // The module the type is listed in (default: "Quennemarch").
    TypeBuilder& InModule(std::string name) { _t._moduleName = std::move(name); return *this; }
    // Kept out of its module's public types.
    TypeBuilder& NonPublic() { _t._public = false; return *this; }
    // A constructor taking exactly these parameters; it may be non-public
    // (the builder is a friend of the class).
    template <class... P>
    TypeBuilder& Constructor() {
        static_assert(sizeof...(P) > 0, "the parameterless constructor is found by itself");
        static_assert(!std::is_abstract_v<C>, "an abstract class cannot be constructed");
        _t._constructors.push_back(ConstructorInfo{{&typeid(P)...}, std::is_constructible_v<C, P...>,
                                                   [](const std::vector<std::any>& args) -> void* {
                                                       return Construct<P...>(args, std::index_sequence_for<P...>{});
                                                   }});
        return *this;
    }
    template <class... A>
    TypeBuilder& Attributes(A... attrs) { (_t._attributes.push_back(std::make_shared<const A>(attrs)), ...); return *this; }

    // An implemented interface (a registered QM_TYPE interface class).
    template <class I>
    TypeBuilder& Implements() {
        static_assert(std::is_base_of_v<I, C>, "the class must derive from the interface");
        _t._ownInterfaces.push_back(&TypeOf<I>());
        _t._interfaceCasts.emplace_back(&TypeOf<I>(), [](void* p) -> void* { return static_cast<I*>(static_cast<C*>(p)); });
        return *this;
    }

    // Fields by member pointer: t.Field<&Rigidbody::mass>("mass").
    template <auto Member, class... A>
    TypeBuilder& Field(std::string name, A... attrs) { return AddField<Member>(std::move(name), true, attrs...); }
    template <auto Member, class... A>
    TypeBuilder& PrivateField(std::string name, A... attrs) { return AddField<Member>(std::move(name), false, attrs...); }

    // A static member: t.StaticField<&Settings::volume>("volume").
    template <auto Member, class... A>
    TypeBuilder& StaticField(std::string name, A... attrs) {
        using M = std::remove_pointer_t<decltype(Member)>;
        FieldInfo f;
        f.name = std::move(name);
        f.value = &ValueOf<M>();
        f.declaringType = &_t;
        f.isPublic = true;
        (f.attributes.push_back(std::make_shared<const A>(attrs)), ...);
        f.address = [](void*) -> void* { return Member; };
        if constexpr (std::is_copy_constructible_v<M> && std::is_copy_assignable_v<M>) {
            f.read = [](const void*) -> std::any { return *Member; };
            f.write = [](void*, const std::any& v) {
                auto p = std::any_cast<M>(&v);
                if (p) *Member = *p;
                return p != nullptr;
            };
        }
        _t._staticFields.push_back(std::move(f));
        return *this;
    }

    // A property through a getter and an optional setter.
    template <class V, class... A>
    TypeBuilder& Property(std::string name, std::function<V(const C&)> get, std::function<void(C&, V)> set = {},
                          A... attrs) {
        PropertyInfo p;
        p.name = std::move(name);
        p.value = &ValueOf<V>();
        p.declaringType = &_t;
        (p.attributes.push_back(std::make_shared<const A>(attrs)), ...);
        p.get = [get](const void* self) -> std::any { return get(*static_cast<const C*>(self)); };
        if (set) {
            p.set = [set](void* self, const std::any& v) { set(*static_cast<C*>(self), std::any_cast<V>(v)); };
            p.update = [get, set](void* self, const std::function<bool(void*)>& edit) {
                V value = get(*static_cast<const C*>(self));
                if (edit(&value)) set(*static_cast<C*>(self), std::move(value));
            };
        }
        _t._properties.push_back(std::move(p));
        return *this;
    }

    // A method callable by name; arguments and result travel as std::any.
    template <class R, class... P, class... A>
    TypeBuilder& Method(std::string name, R (C::*m)(P...), A... attrs) {
        return AddMethod<R, P...>(std::move(name), [m](void* self, const std::vector<std::any>& args) -> std::any {
            return Call(static_cast<C*>(self), m, args, std::index_sequence_for<P...>{});
        }, attrs...);
    }
    template <class R, class... P, class... A>
    TypeBuilder& Method(std::string name, R (C::*m)(P...) const, A... attrs) {
        return AddMethod<R, P...>(std::move(name), [m](void* self, const std::vector<std::any>& args) -> std::any {
            return Call(static_cast<const C*>(self), m, args, std::index_sequence_for<P...>{});
        }, attrs...);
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
        if constexpr (std::is_copy_constructible_v<M> && std::is_copy_assignable_v<M>) {
            f.read = [](const void* self) -> std::any { return static_cast<const C*>(self)->*Member; };
            f.write = [](void* self, const std::any& v) {
                auto p = std::any_cast<M>(&v);
                if (p) static_cast<C*>(self)->*Member = *p;
                return p != nullptr;
            };
        }
        _t._fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... P, class... A>
    TypeBuilder& AddMethod(std::string name, std::function<std::any(void*, const std::vector<std::any>&)> invoke,
                           A... attrs) {
        MethodInfo info;
        info.name = std::move(name);
        info.declaringType = &_t;
        info.parameterCount = sizeof...(P);
        (info.attributes.push_back(std::make_shared<const A>(attrs)), ...);
        info.invoke = std::move(invoke);
        info.resultKey = CppTypeKey<R>();
        _t._methods.push_back(std::move(info));
        return *this;
    }

    template <class Self, class M, size_t... I>
    static std::any Call(Self* self, M m, const std::vector<std::any>& args, std::index_sequence<I...>);

    template <class... P, size_t... I>
    static void* Construct(const std::vector<std::any>& args, std::index_sequence<I...>) {
        if (args.size() != sizeof...(P)) ThrowArgumentCount("constructor", sizeof...(P), args.size());
        return new C(std::any_cast<std::decay_t<P>>(args[I])...);
    }

    Type& _t;
};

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
    if constexpr (!std::is_base_of_v<Object, C> && !std::is_abstract_v<C> && reflect_detail::LIST_ELEMENT<C>)
        t->_collections = &reflect_detail::CollectionOpsOf<C>;
    if constexpr (std::is_base_of_v<Object, C>) {
        t->_toObject = [](void* p) -> void* { return static_cast<Object*>(static_cast<C*>(p)); };
        t->_fromObject = [](Object* o) -> void* { return dynamic_cast<C*>(o); };
    }
    TypeBuilder b(*t);
    describe(b);
    return TypeRegistry::Add(std::move(t));
}

namespace reflect_detail {
template <class M>
struct MethodSignature;
template <class C, class R, class... P>
struct MethodSignature<R (C::*)(P...)> {
    using Result = R;
    using Params = std::tuple<std::decay_t<P>...>;
};
template <class C, class R, class... P>
struct MethodSignature<R (C::*)(P...) const> : MethodSignature<R (C::*)(P...)> {};
}  // namespace reflect_detail

template <class C>
template <class Self, class M, size_t... I>
std::any TypeBuilder<C>::Call(Self* self, M m, const std::vector<std::any>& args, std::index_sequence<I...>) {
    using Sig = reflect_detail::MethodSignature<M>;
    using Params = typename Sig::Params;
    if (args.size() != sizeof...(I)) ThrowArgumentCount("method", sizeof...(I), args.size());
    if constexpr (std::is_void_v<typename Sig::Result>) {
        (self->*m)(std::any_cast<std::tuple_element_t<I, Params>>(args[I])...);
        return {};
    } else {
        return (self->*m)(std::any_cast<std::tuple_element_t<I, Params>>(args[I])...);
    }
}

namespace reflect_detail {
constexpr bool IsIdentifier(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}
// Calls f with each name of a stringised list "A, B, C"; false (having called
// f for the names before it) at the first piece that is no plain identifier.
template <class F>
constexpr bool ForEachEnumeratorName(std::string_view list, F&& f) {
    for (size_t start = 0;;) {
        const size_t end = list.find(',', start);
        std::string_view piece = list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        if (!IsIdentifier(piece)) return false;
        f(piece);
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}
// The number of names in a QM_ENUMERATORS list; fails to compile on anything
// but plain enumerator names.
consteval size_t EnumeratorCount(std::string_view list) {
    size_t n = 0;
    if (!ForEachEnumeratorName(list, [&](std::string_view) { ++n; }))
        throw "QM_ENUMERATORS takes plain enumerator names, separated by commas";
    return n;
}
}  // namespace reflect_detail

// Enumerators with the names they are written with (made by QM_ENUMERATORS).
template <class E, size_t N>
struct EnumeratorList {
    std::string_view names;  // "A, B, C"
    std::array<E, N> values;
};

template <class E>
class EnumBuilder {
public:
    explicit EnumBuilder(Type& t) : _t(t) {}
    EnumBuilder& Name(std::string name) { _t._name = std::move(name); return *this; }
    EnumBuilder& Namespace(std::string ns) { _t._namespace = std::move(ns); return *this; }
    EnumBuilder& InModule(std::string name) { _t._moduleName = std::move(name); return *this; }
    template <class... A>
    EnumBuilder& Attributes(A... attrs) { (_t._attributes.push_back(std::make_shared<const A>(attrs)), ...); return *this; }
    EnumBuilder& Value(std::string name, E v) {
        _t._enumValues.push_back({std::move(name), static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(v))});
        return *this;
    }
    // Each enumerator under its own name, in the order listed.
    template <size_t N>
    EnumBuilder& Values(const EnumeratorList<E, N>& list) {
        size_t i = 0;
        reflect_detail::ForEachEnumeratorName(list.names, [&](std::string_view name) { Value(std::string(name), list.values[i++]); });
        return *this;
    }
    static const Type& Build(void (*describe)(EnumBuilder&)) {
        auto t = std::make_unique<Type>();
        t->_kind = TypeKind::Enum;
        t->_cppType = &typeid(E);
        t->_enumUnderlying = reflect_detail::ScalarKind<std::underlying_type_t<E>>();
        t->_collections = &reflect_detail::CollectionOpsOf<E>;
        EnumBuilder b(*t);
        describe(b);
        return TypeRegistry::Add(std::move(t));
    }

private:
    Type& _t;
};

}  // namespace qm

#include "engine/reflect/TypeMacros.h"
