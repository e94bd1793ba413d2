#pragma once
// ScriptableObject: a data asset. Created in code with CreateInstance (its
// Awake and OnEnable run inside the call) or by the asset loader, which
// creates it with CreateForLoading, sets its fields and then calls
// FinishLoading. Destroying it runs OnDisable and OnDestroy.
#include <string_view>

#include "engine/core/Object.h"

namespace qm {

class ScriptableObject : public Object {
    QM_OBJECT(ScriptableObject, Object)
public:
    template <class T>
    static T* CreateInstance() {
        static_assert(std::is_base_of_v<ScriptableObject, T>, "CreateInstance needs a ScriptableObject type");
        return static_cast<T*>(CreateInstance(TypeOf<T>()));
    }
    // Registered, non-abstract ScriptableObject types; ArgumentException otherwise.
    static ScriptableObject* CreateInstance(const Type& type);
    // By registered full name; ArgumentException for any other name.
    static const Type& DataAssetType(std::string_view fullName);
    // For loaders: created without running its steps; FinishLoading runs them.
    static ScriptableObject* CreateForLoading(const Type& type);
    static void FinishLoading(ScriptableObject* asset);

protected:
    ScriptableObject() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class ObjectModel;
    bool _enabled = false;
};

}  // namespace qm
