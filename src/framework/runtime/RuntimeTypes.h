#pragma once
// Run-time type descriptions of the framework: the engine's type registry
// (engine/reflect) is the one source of names, bases, interfaces, members and
// attributes; these helpers only answer the framework's questions of it.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/Type.h"

namespace qm::RuntimeTypes {

// The run-time type of an object (its most derived registered type).
template <class T>
const Type& Of(const T& object) {
    return GetRuntimeType(object);
}

template <class T>
const std::string& ShortName() {
    return TypeOf<T>().Name();
}

// With the namespace: "SoundManager.RuntimeSoundPool".
template <class T>
const std::string& FullName() {
    return TypeOf<T>().FullName();
}

// The type's bases from its direct base up to the root.
inline std::vector<const Type*> BaseTypes(const Type& type) {
    std::vector<const Type*> out;
    for (const Type* t = type.BaseType(); t; t = t->BaseType()) out.push_back(t);
    return out;
}

// The type and its bases up to, not including, stop (the whole chain when
// stop is not among them).
inline std::vector<const Type*> TypeChain(const Type& type, const Type* stop) {
    std::vector<const Type*> out;
    for (const Type* t = &type; t && t != stop; t = t->BaseType()) out.push_back(t);
    return out;
}

}  // namespace qm::RuntimeTypes
