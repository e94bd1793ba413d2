#pragma once
// Assets in the folder "Resources" of the content, loaded by their path
// below it without the suffix ("Mobile/LanAssets"). Load gives the same object
// for the same path while it lives, and null for an unknown path, an asset of
// another type, or a bad file (which is logged). LoadAll lists a folder and
// its sub-folders in sorted path order; "" is every resource (while Load of
// "" gives null).
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace qm {

class Resources {
public:
    static constexpr const char* FOLDER = "Resources";

    static Object* Load(const std::string& path, const Type& type);
    static Object* Load(const std::string& path) { return Load(path, Object::StaticType()); }
    template <class T>
    static T* Load(const std::string& path) {
        return dynamic_cast<T*>(Load(path, TypeOf<T>()));
    }

    static std::vector<Object*> LoadAll(const std::string& folder, const Type& type);
    template <class T>
    static std::vector<T*> LoadAll(const std::string& folder) {
        std::vector<T*> out;
        for (Object* o : LoadAll(folder, TypeOf<T>()))
            if (auto t = dynamic_cast<T*>(o)) out.push_back(t);
        return out;
    }
};

}  // namespace qm
