#include "engine/reflect/Type.h"

#include <map>
#include <mutex>

#include "engine/base/Exceptions.h"

namespace qm {
namespace {

struct Registry {
    std::recursive_mutex mutex;
    std::map<std::string, const Type*, std::less<>> byName;
    std::vector<std::unique_ptr<Type>> types;
    std::vector<std::unique_ptr<Module>> modules;
};

const char* const DEFAULT_MODULE = "Quennemarch";
const char* const BUILTIN_MODULE = "System";

Registry& GetRegistry() {
    static Registry r;
    return r;
}

template <class T>
const T* FindNamed(const std::vector<T>& list, std::string_view name) {
    for (const auto& x : list)
        if (x.name == name) return &x;
    return nullptr;
}

}  // namespace

bool FieldInfo::IsSerialized() const {
    return isPublic ? !HasAttribute<NonSerialized>() : HasAttribute<SerializeField>();
}

std::any FieldInfo::GetValue(const void* self) const {
    if (!read) throw NotSupportedException("Field " + declaringType->FullName() + "." + name + " cannot be copied");
    return read(self);
}

void FieldInfo::SetValue(void* self, const std::any& v) const {
    if (!write) throw NotSupportedException("Field " + declaringType->FullName() + "." + name + " cannot be copied");
    if (!write(self, v)) ThrowFieldTypeMismatch(*this);
}

std::function<void()> MethodInfo::Bind(void* self) const {
    if (parameterCount != 0) ThrowArgumentCount(name, parameterCount, 0);
    auto call = invoke;
    return [call, self]() { call(self, {}); };
}

bool ConstructorInfo::Accepts(const std::vector<std::any>& args) const {
    if (args.size() != parameters.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].type() != *parameters[i]) return false;
    return true;
}

const ConstructorInfo* Type::FindConstructor(const std::vector<std::any>& args, bool nonPublic) const {
    if (IsAbstract()) return nullptr;
    for (const auto& c : _constructors)
        if (c.isPublic != nonPublic && c.Accepts(args)) return &c;
    return nullptr;
}

void* Type::CreateRaw(const std::vector<std::any>& args, bool nonPublic) const {
    const ConstructorInfo* c = FindConstructor(args, nonPublic);
    if (!c) {
        std::string types;
        for (const auto& a : args) types += (types.empty() ? "" : ", ") + std::string(a.type().name());
        throw ArgumentException(std::string("No ") + (nonPublic ? "non-public" : "public") + " constructor of " +
                                    _fullName + " takes (" + types + ")",
                                "args");
    }
    return c->invoke(args);
}

Object* Type::CreateObject(const std::vector<std::any>& args, bool nonPublic) const {
    if (!_toObject) throw NotSupportedException(_fullName + " is not an engine object type");
    return static_cast<Object*>(_toObject(CreateRaw(args, nonPublic)));
}

const FieldInfo* Type::GetField(std::string_view name) const { return FindNamed(_fields, name); }
const PropertyInfo* Type::GetProperty(std::string_view name) const { return FindNamed(_properties, name); }
const MethodInfo* Type::GetMethod(std::string_view name) const { return FindNamed(_methods, name); }

const FieldInfo* Type::FindField(std::string_view name) const {
    for (const Type* t = this; t; t = t->_base)
        if (auto f = t->GetField(name)) return f;
    return nullptr;
}

const PropertyInfo* Type::FindProperty(std::string_view name) const {
    for (const Type* t = this; t; t = t->_base)
        if (auto p = t->GetProperty(name)) return p;
    return nullptr;
}

const MethodInfo* Type::FindMethod(std::string_view name) const {
    for (const Type* t = this; t; t = t->_base)
        if (auto m = t->GetMethod(name)) return m;
    return nullptr;
}

std::vector<const FieldInfo*> Type::AllFields() const {
    std::vector<const FieldInfo*> out;
    for (const Type* t = this; t; t = t->_base)
        for (const auto& f : t->_fields) out.push_back(&f);
    return out;
}

void* Type::AsInterface(void* self, const Type& interfaceType) const {
    for (const Type* cur = this; self && cur; cur = cur->_base) {
        for (const auto& [type, cast] : cur->_interfaceCasts)
            if (type == &interfaceType) return cast(self);
        if (!cur->_base) break;
        self = cur->_toBase(self);
    }
    return nullptr;
}

void* Type::Upcast(void* self, const Type* base) const {
    const Type* cur = this;
    while (self && cur != base) {
        if (!cur->_base) {
            // The engine object root sits above the last registered class.
            return base == nullptr && cur->_toObject ? cur->_toObject(self) : nullptr;
        }
        self = cur->_toBase(self);
        cur = cur->_base;
    }
    return cur == base ? self : nullptr;
}

std::string Type::EnumName(int64_t value) const {
    for (const auto& v : _enumValues)
        if (v.value == value) return v.name;
    return {};
}

bool Type::TryParseEnum(std::string_view name, int64_t& value) const {
    for (const auto& v : _enumValues)
        if (v.name == name) {
            value = v.value;
            return true;
        }
    return false;
}

void TypeSetup::SetNames(Type& t, std::string name, std::string ns) {
    t._name = std::move(name);
    t._namespace = std::move(ns);
}

const Type* Module::FindType(std::string_view fullName) const {
    const Type* t = TypeRegistry::FindByFullName(fullName);
    return t && &t->GetModule() == this ? t : nullptr;
}

std::vector<const Type*> Module::PublicTypes() const {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<const Type*> out;
    for (const Type* t : _types)
        if (t->IsPublic()) out.push_back(t);
    return out;
}

namespace {
Module& ModuleNamed(Registry& r, std::string_view name) {
    for (auto& m : r.modules)
        if (m->Name() == name) return *m;
    r.modules.push_back(std::make_unique<Module>());
    return *r.modules.back();
}
}  // namespace

std::vector<const Module*> TypeRegistry::Modules() {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<const Module*> out;
    for (const auto& m : r.modules) out.push_back(m.get());
    return out;
}

const Module* TypeRegistry::FindModule(std::string_view name) {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    for (const auto& m : r.modules)
        if (m->Name() == name) return m.get();
    return nullptr;
}

const Module& TypeRegistry::DefineModule(std::string_view name, bool dynamic) {
    if (name.empty()) throw ArgumentException("A module needs a name", "name");
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    Module& m = ModuleNamed(r, name);
    m._name = std::string(name);
    m._dynamic = dynamic;
    return m;
}

const Type* TypeRegistry::FindByFullName(std::string_view fullName) {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(fullName);
    return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const Type*> TypeRegistry::All() {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<const Type*> out;
    out.reserve(r.types.size());
    for (const auto& t : r.types) out.push_back(t.get());
    return out;
}

const Type& TypeRegistry::Add(std::unique_ptr<Type> type) {
    Type& t = *type;
    if (t._name.empty()) throw InvalidOperationException("A registered type needs a name");
    t._fullName = t._namespace.empty() ? t._name : t._namespace + "." + t._name;
    t._ancestors.insert(&t);
    auto addInterface = [&t](const Type* i) {
        for (const Type* known : t._interfaces)
            if (known == i) return;
        t._interfaces.push_back(i);
    };
    if (t._base) {
        t._ancestors.insert(t._base->_ancestors.begin(), t._base->_ancestors.end());
        for (const Type* i : t._base->_interfaces) addInterface(i);
    }
    for (const Type* i : t._ownInterfaces) {
        addInterface(i);
        for (const Type* inherited : i->_interfaces) addInterface(inherited);
        t._ancestors.insert(i->_ancestors.begin(), i->_ancestors.end());
    }
    // An interface registered with a base interface counts it as implemented.
    if (t._kind == TypeKind::Interface && t._base) addInterface(t._base);
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    if (!r.byName.emplace(t._fullName, &t).second)
        throw InvalidOperationException("Type registered twice: " + t._fullName);
    if (t._moduleName.empty()) t._moduleName = t._kind == TypeKind::Builtin ? BUILTIN_MODULE : DEFAULT_MODULE;
    Module& m = ModuleNamed(r, t._moduleName);
    m._name = t._moduleName;
    m._types.push_back(&t);
    t._module = &m;
    r.types.push_back(std::move(type));
    return t;
}

void ThrowFixedSizeList(size_t expected, size_t requested) {
    throw ArgumentOutOfRangeException("size", "A fixed array of " + std::to_string(expected) +
                                                  " elements cannot hold " + std::to_string(requested));
}

void ThrowFieldTypeMismatch(const FieldInfo& f) {
    throw ArgumentException("Field " + f.declaringType->FullName() + "." + f.name + " has another type", "T");
}

void ThrowMethodSignature(const MethodInfo& m) {
    throw ArgumentException("Method " + m.declaringType->FullName() + "." + m.name + " returns another type", "R");
}

void ThrowAmbiguousAttribute(const Type& t) {
    throw InvalidOperationException("More than one attribute of the kind asked for on " + t.FullName());
}

void ThrowArgumentCount(const std::string& method, size_t expected, size_t given) {
    throw ArgumentException(method + " takes " + std::to_string(expected) + " arguments, " + std::to_string(given) +
                            " given", "args");
}

namespace {
template <class T>
const Type& Builtin(const char* name, const char* ns = "System") {
    static const Type& t = [name, ns]() -> const Type& {
        auto type = std::make_unique<Type>();
        TypeSetup::SetNames(*type, name, ns);
        TypeSetup::MakeBuiltin(*type);
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, AnimationCurve>)
            TypeSetup::MakeReferenceBuiltin(*type);
        if constexpr (reflect_detail::LIST_ELEMENT<T>)
            TypeSetup::SetCollections(*type, &reflect_detail::CollectionOpsOf<T>);
        return TypeRegistry::Add(std::move(type));
    }();
    return t;
}
}  // namespace

void TypeSetup::MakeBuiltin(Type& t) { t._kind = TypeKind::Builtin; }
void TypeSetup::MakeReferenceBuiltin(Type& t) { t._referenceBuiltin = true; }
void TypeSetup::SetCollections(Type& t, const CollectionOps& (*ops)()) { t._collections = ops; }

const Type& QmTypeOf(bool*) { return Builtin<bool>("Boolean"); }
const Type& QmTypeOf(int8_t*) { return Builtin<int8_t>("SByte"); }
const Type& QmTypeOf(uint8_t*) { return Builtin<uint8_t>("Byte"); }
const Type& QmTypeOf(int16_t*) { return Builtin<int16_t>("Int16"); }
const Type& QmTypeOf(uint16_t*) { return Builtin<uint16_t>("UInt16"); }
const Type& QmTypeOf(int32_t*) { return Builtin<int32_t>("Int32"); }
const Type& QmTypeOf(uint32_t*) { return Builtin<uint32_t>("UInt32"); }
const Type& QmTypeOf(int64_t*) { return Builtin<int64_t>("Int64"); }
const Type& QmTypeOf(uint64_t*) { return Builtin<uint64_t>("UInt64"); }
const Type& QmTypeOf(float*) { return Builtin<float>("Single"); }
const Type& QmTypeOf(double*) { return Builtin<double>("Double"); }
const Type& QmTypeOf(std::string*) { return Builtin<std::string>("String"); }
const Type& QmTypeOf(char16_t*) { return Builtin<char16_t>("Char"); }

}  // namespace qm

namespace qm {
const Type& QmTypeOf(Vector2*) { return Builtin<Vector2>("Vector2", ""); }
const Type& QmTypeOf(Vector3*) { return Builtin<Vector3>("Vector3", ""); }
const Type& QmTypeOf(Vector4*) { return Builtin<Vector4>("Vector4", ""); }
const Type& QmTypeOf(Quaternion*) { return Builtin<Quaternion>("Quaternion", ""); }
const Type& QmTypeOf(Color*) { return Builtin<Color>("Color", ""); }
const Type& QmTypeOf(Color32*) { return Builtin<Color32>("Color32", ""); }
const Type& QmTypeOf(Vector2Int*) { return Builtin<Vector2Int>("Vector2Int", ""); }
const Type& QmTypeOf(Vector3Int*) { return Builtin<Vector3Int>("Vector3Int", ""); }
const Type& QmTypeOf(Rect*) { return Builtin<Rect>("Rect", ""); }
const Type& QmTypeOf(Bounds*) { return Builtin<Bounds>("Bounds", ""); }
const Type& QmTypeOf(Matrix4x4*) { return Builtin<Matrix4x4>("Matrix4x4", ""); }
const Type& QmTypeOf(AnimationCurve*) { return Builtin<AnimationCurve>("AnimationCurve", ""); }
}  // namespace qm
