/*
 * Builds sprites as checked rectangles of a texture and keeps a process-wide registry of those
 * read from atlas index files. The first Find or LoadAssetFile loads the registry through
 * LoadAtlases, which passes each index to LoadIndex; that reads the image, then makes its sprites
 * with Create and files them by name and, where given, by source. ClearAtlases empties the
 * registry and resets its flag, so the next lookup loads again.
 */
#include "engine/render/Sprite.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetPaths.h"
#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/platform/Platform.h"

namespace qm {

QM_REGISTER(Sprite) {
    t.Name("Sprite")
        .PrivateField<&Sprite::_texture>("texture", SerializeField{})
        .PrivateField<&Sprite::_rect>("rect", SerializeField{})
        .PrivateField<&Sprite::_pivot>("pivot", SerializeField{})
        .PrivateField<&Sprite::_pixelsPerUnit>("pixelsPerUnit", SerializeField{})
        .PrivateField<&Sprite::_border>("border", SerializeField{});
}

namespace {

struct AtlasRegistry {
    // Set when a load starts, not when it succeeds, so a folder with no usable atlas isn't scanned
    // again on every lookup.
    bool loaded = false;
    // std::less<> lets Find search with a string_view without building a std::string.
    std::map<std::string, Ref<Sprite>, std::less<>> byName;
    std::map<std::string, Ref<Sprite>, std::less<>> bySource;
    std::vector<Ref<Texture2D>> textures;
};

AtlasRegistry& Atlases() {
    static AtlasRegistry r;
    return r;
}

// Throws for a value that is no array, is too short or holds a non-number; LoadAtlases then logs
// the index and goes on with the next.
float Number(const nlohmann::json& j, size_t i) {
    if (!j.is_array() || i >= j.size() || !j[i].is_number()) throw InvalidDataException("expected an array of numbers");
    return j[i].get<float>();
}

void LoadIndex(AtlasRegistry& r, const std::string& folder, const std::string& file) {
    const nlohmann::json index = nlohmann::json::parse(ReadTextFile(file));
    const std::string image = index.at("texture").get<std::string>();
    if (image.find('/') != std::string::npos || image.find("..") != std::string::npos)
        throw InvalidDataException("texture must be a file beside the index");
    Texture2D* tex = Texture2D::LoadImageFile(folder + "/" + image);
    if (!tex) throw InvalidDataException("cannot read atlas image " + image);
    tex->SetFilterMode(FilterMode::Bilinear);
    r.textures.emplace_back(tex);
    for (const auto& s : index.at("sprites")) {
        const auto& rect = s.at("rect");
        const auto& pivot = s.at("pivot");
        Vector4 border;
        if (s.contains("border")) {
            const auto& b = s.at("border");
            border = {Number(b, 0), Number(b, 1), Number(b, 2), Number(b, 3)};
        }
        Sprite* sp = Sprite::Create(tex, Rect(Number(rect, 0), Number(rect, 1), Number(rect, 2), Number(rect, 3)),
                                    {Number(pivot, 0), Number(pivot, 1)}, s.value("pixelsPerUnit", 100.0f), border);
        sp->SetName(s.at("name").get<std::string>());
        // A name seen twice keeps the sprite loaded last; the same holds for a source.
        r.byName[sp->name()] = sp;
        if (s.contains("source")) r.bySource[s.at("source").get<std::string>()] = sp;
    }
}

}  // namespace

Sprite* Sprite::Create(Texture2D* texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
                       const Vector4& border) {
    if (!texture) throw ArgumentNullException("texture");
    // Written as a negated conjunction so that a NaN in the rect fails it too. The slack of 0.001
    // pixels lets through a far edge that rounding has pushed just past the texture.
    if (!(rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 &&
          rect.x + rect.width <= static_cast<float>(texture->width()) + 0.001f &&
          rect.y + rect.height <= static_cast<float>(texture->height()) + 0.001f))
        throw ArgumentException("Could not create sprite: the rect lies outside the texture", "rect");
    auto* s = ScriptableObject::CreateInstance<Sprite>();
    s->_texture = texture;
    s->_rect = rect;
    s->_pivot = std::isfinite(pivot.x) && std::isfinite(pivot.y) ? pivot : Vector2(0.5f, 0.5f);
    s->_pixelsPerUnit = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    s->_border = border;
    s->SetName(texture->name());
    return s;
}

// The centre is the offset from the pivot to the middle of the rect: size 2 x 1 with pivot (0, 0)
// gives centre (1, 0.5), and pivot (0.5, 0.5) gives (0, 0).
Bounds Sprite::bounds() const {
    const Vector2 sz = size();
    const Vector3 center((0.5f - _pivot.x) * sz.x, (0.5f - _pivot.y) * sz.y, 0.0f);
    return Bounds(center, Vector3(sz.x, sz.y, 0.0f));
}

Vector4 Sprite::uvRect() const {
    const Texture2D* t = texture();
    if (!t) return {0, 0, 1, 1};
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // A rect at (64, 0) of 64 x 32 pixels in a 128 x 64 texture gives (0.5, 0, 1, 0.5).
    return {_rect.x / w, _rect.y / h, (_rect.x + _rect.width) / w, (_rect.y + _rect.height) / h};
}

size_t Sprite::LoadAtlases() {
    AtlasRegistry& r = Atlases();
    r.loaded = true;
    const std::string root = Platform::StreamingAssetsPath();
    for (const AssetListing& a : ListAssets(root, "sprites", {".atlas.json"})) {
        const auto slash = a.file.find_last_of('/');
        try {
            LoadIndex(r, a.file.substr(0, slash), a.file);
        } catch (const std::exception& e) {
            Debug::LogError("Sprite atlas " + a.file + ": " + e.what());
        }
    }
    return r.byName.size();
}

void Sprite::ClearAtlases() {
    AtlasRegistry& r = Atlases();
    r.loaded = false;
    r.byName.clear();
    r.bySource.clear();
    r.textures.clear();
}

Sprite* Sprite::Find(std::string_view name) {
    AtlasRegistry& r = Atlases();
    if (!r.loaded) LoadAtlases();
    auto it = r.byName.find(name);
    return it != r.byName.end() ? it->second.Get() : nullptr;
}

Object* Sprite::LoadAssetFile(const std::string& file, const std::string& assetPath) {
    AtlasRegistry& r = Atlases();
    if (!r.loaded) LoadAtlases();
    // The asset path is the key, while file serves only the message. An entry whose Ref tests
    // false is treated as absent.
    auto it = r.bySource.find(assetPath);
    if (it != r.bySource.end() && it->second) return it->second.Get();
    Debug::LogError("Sprite: " + file + " has no rasterised atlas entry (is the sprite pipeline built?)");
    return nullptr;
}

}  // namespace qm
