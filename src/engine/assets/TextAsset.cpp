/*
 * Loads a whole text file into a named TextAsset.
 */
#include "engine/assets/TextAsset.h"

#include "engine/assets/AssetPaths.h"

namespace qm {

QM_REGISTER(TextAsset) { t.Name("TextAsset").Namespace(""); }

Object* TextAsset::LoadFile(const std::string& file, const std::string& assetPath) {
    std::string text = ReadTextFile(file);
    auto* asset = static_cast<TextAsset*>(ScriptableObject::CreateForLoading(StaticType()));
    // The text and name are set before FinishLoading, so the asset is complete when loading ends.
    asset->_text = std::move(text);
    asset->SetName(assetPath.substr(assetPath.rfind('/') + 1));
    ScriptableObject::FinishLoading(asset);
    return asset;
}

}  // namespace qm
