#pragma once
// Marks on static methods for editor tooling: call the method when an asset
// of one of the types (or, with includeChildTypes, of a derived type) is
// imported, moved or deleted. Carried as data; nothing in the game reads them.
#include <initializer_list>
#include <vector>

#include "engine/reflect/Type.h"

namespace qm {

struct AssetTrackerCallbackAttribute : Attribute {
    std::vector<const Type*> Types;
    bool IncludeChildTypes = false;

protected:
    AssetTrackerCallbackAttribute(const Type& type, bool includeChildTypes)
        : Types{&type}, IncludeChildTypes(includeChildTypes) {}
    AssetTrackerCallbackAttribute(bool includeChildTypes, std::initializer_list<const Type*> types)
        : Types(types), IncludeChildTypes(includeChildTypes) {}
};

struct OnAssetImportedCallbackAttribute : AssetTrackerCallbackAttribute {
    OnAssetImportedCallbackAttribute(const Type& type, bool includeChildTypes)
        : AssetTrackerCallbackAttribute(type, includeChildTypes) {}
    OnAssetImportedCallbackAttribute(bool includeChildTypes, std::initializer_list<const Type*> types)
        : AssetTrackerCallbackAttribute(includeChildTypes, types) {}
};

struct OnAssetMovedCallbackAttribute : AssetTrackerCallbackAttribute {
    OnAssetMovedCallbackAttribute(const Type& type, bool includeChildTypes)
        : AssetTrackerCallbackAttribute(type, includeChildTypes) {}
    OnAssetMovedCallbackAttribute(bool includeChildTypes, std::initializer_list<const Type*> types)
        : AssetTrackerCallbackAttribute(includeChildTypes, types) {}
};

struct OnAssetDeletedCallbackAttribute : AssetTrackerCallbackAttribute {
    OnAssetDeletedCallbackAttribute(const Type& type, bool includeChildTypes)
        : AssetTrackerCallbackAttribute(type, includeChildTypes) {}
    OnAssetDeletedCallbackAttribute(bool includeChildTypes, std::initializer_list<const Type*> types)
        : AssetTrackerCallbackAttribute(includeChildTypes, types) {}
};

}  // namespace qm
