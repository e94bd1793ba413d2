#pragma once
// A text file loaded as an asset (files ending in ".txt").
#include <string>

#include "engine/core/ScriptableObject.h"

namespace qm {

class TextAsset : public ScriptableObject {
    QM_OBJECT(TextAsset, ScriptableObject)
public:
    const std::string& text() const { return _text; }
    // The same bytes as text.
    const std::string& bytes() const { return _text; }

    // The asset kind's loader (registered by AssetLoader).
    static Object* LoadFile(const std::string& file, const std::string& assetPath);

private:
    std::string _text;
};

}  // namespace qm
