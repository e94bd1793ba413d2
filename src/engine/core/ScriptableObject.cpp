/*
 * Creates data assets in two steps, so that a loader can fill in the fields between construction
 * and the first callbacks. CreateInstance runs both steps back to back; the asset is already known
 * to the ObjectModel when its callbacks run.
 */
#include "engine/core/ScriptableObject.h"

#include "engine/core/Engine.h"
#include "engine/base/Exceptions.h"
#include "engine/core/ObjectModel.h"

namespace qm {

QM_REGISTER(ScriptableObject) { t.Name("ScriptableObject"); }

ScriptableObject* ScriptableObject::CreateForLoading(const Type& type) {
    if (!ScriptableObject::StaticType().IsAssignableFrom(type) || type.IsAbstract())
        throw ArgumentException("'" + type.FullName() + "' is not a concrete ScriptableObject type", "type");
    auto* asset = dynamic_cast<ScriptableObject*>(type.CreateObject());
    if (!asset) throw ArgumentException("Cannot create an instance of '" + type.FullName() + "'", "type");
    ObjectModel& m = ObjectModel::Get();
    m.Adopt(asset);
    m.assets.push_back(asset);
    return asset;
}

void ScriptableObject::FinishLoading(ScriptableObject* asset) {
    // Null, destroyed and already finished assets are ignored, so a second call does not repeat
    // the callbacks.
    if (!asset || !asset->IsAlive() || asset->_enabled) return;
    FrameLoop::Guard(asset, [asset] { asset->Awake(); });
    // Awake may destroy the asset, in which case OnEnable must not run. The flag is set before
    // OnEnable, so a FinishLoading call from inside it returns at once.
    if (!asset->IsAlive()) return;
    asset->_enabled = true;
    FrameLoop::Guard(asset, [asset] { asset->OnEnable(); });
}

const Type& ScriptableObject::DataAssetType(std::string_view fullName) {
    const Type* type = TypeRegistry::FindByFullName(fullName);
    if (!type || !StaticType().IsAssignableFrom(type) || type->IsAbstract())
        throw ArgumentException("Unknown data asset type '" + std::string(fullName) + "'", "fullName");
    return *type;
}

ScriptableObject* ScriptableObject::CreateInstance(const Type& type) {
    ScriptableObject* asset = CreateForLoading(type);
    FinishLoading(asset);
    return asset;
}

}  // namespace qm
