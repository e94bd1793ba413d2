#pragma once
// Told that it sits on the team-2 copy of a level object.
#include "engine/reflect/TypeMacros.h"
#include "engine/reflect/Type.h"

namespace qm {

class IDuplicatedObject {
    QM_TYPE(IDuplicatedObject, ::qm::NoBase)
    virtual ~IDuplicatedObject() = default;
    virtual void OnDuplicate() = 0;
};

}  // namespace qm
