/*
 * Turns the project's layer file into layer names and a collision matrix on the current physics
 * world. ApplyProjectSettings reads the text, Parse checks it and yields entries, CollisionMasks
 * turns their names into bits, and Apply writes the result. Parse runs to its end before Apply
 * starts, so a fault it finds leaves names and matrix untouched.
 */
#include "engine/physics/PhysicsSettings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/base/Debug.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"

namespace qm {

namespace {

[[noreturn]] void Fail(const std::string& shown, const std::string& what) {
    throw std::runtime_error(shown + ": " + what);
}

}  // namespace

std::vector<PhysicsSettings::LayerEntry> PhysicsSettings::Parse(const std::string& text, const std::string& shown) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        Fail(shown, std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array())
        Fail(shown, "the file must hold {\"layers\": [{\"layer\": n, \"name\": text, \"collidesWith\": [names]}, ...]}");
    std::vector<LayerEntry> out;
    bool seen[32] = {};
    for (const auto& item : doc["layers"]) {
        // Each accepted item adds one entry and a rejected one ends the parse, so out.size() is
        // the item's index.
        const std::string where = "layers[" + std::to_string(out.size()) + "]";
        // The const operator[] of nlohmann::json must not be given a missing key, so each contains
        // test has to precede its lookup.
        if (!item.is_object() || !item.contains("layer") || !item["layer"].is_number_integer() || !item.contains("name") ||
            !item["name"].is_string() || !item.contains("collidesWith") || !item["collidesWith"].is_array())
            Fail(shown, where + ": needs \"layer\" (0..31), \"name\" and \"collidesWith\"");
        // Read as 64 bits so the range check precedes narrowing: 4294967302 would turn into 6 as
        // an int32_t.
        const int64_t layer = item["layer"].get<int64_t>();
        if (layer < 0 || layer > 31) Fail(shown, where + ": layer " + std::to_string(layer) + " is outside 0..31");
        if (seen[layer]) Fail(shown, where + ": layer " + std::to_string(layer) + " is listed twice");
        seen[layer] = true;
        LayerEntry e;
        e.layer = static_cast<int32_t>(layer);
        e.name = item["name"].get<std::string>();
        if (e.name.empty()) Fail(shown, where + ": empty name");
        for (const auto& other : item["collidesWith"]) {
            if (!other.is_string()) Fail(shown, where + ": collidesWith holds layer names");
            e.collidesWith.push_back(other.get<std::string>());
        }
        out.push_back(std::move(e));
    }
    // A second pass, because a layer may name one listed further down.
    for (const LayerEntry& e : out)
        for (const std::string& other : e.collidesWith) {
            bool known = false;
            for (const LayerEntry& f : out) known = known || f.name == other;
            if (!known) Fail(shown, "layer " + e.name + " names an unknown layer " + other);
        }
    return out;
}

std::vector<uint32_t> PhysicsSettings::CollisionMasks(const std::vector<LayerEntry>& layers) {
    uint32_t listed = 0;
    for (const LayerEntry& e : layers) listed |= 1u << e.layer;
    auto lists = [&](const LayerEntry& a, const LayerEntry& b) {
        for (const std::string& n : a.collidesWith)
            if (n == b.name) return true;
        return false;
    };
    std::vector<uint32_t> masks(32, 0xFFFFFFFFu);
    for (const LayerEntry& a : layers) {
        // Starts with the unlisted layers set. With 0 and 6 listed, listed is 0x41 and the mask
        // 0xFFFFFFBE; if they name each other, layer 0 ends at 0xFFFFFFFE, colliding with itself
        // only if it names itself.
        uint32_t mask = ~listed;
        for (const LayerEntry& b : layers) {
            const bool ab = lists(a, b), ba = lists(b, a);
            // A one-sided pair is logged once, from the side that lists the other, as ab is false
            // on the mirrored visit.
            if (ab && ba) mask |= 1u << b.layer;
            else if (ab) Debug::LogError("Physics settings: layer " + a.name + " collides with " + b.name + ", but " +
                                         b.name + " does not list " + a.name + "; the pair does not collide");
        }
        masks[static_cast<size_t>(a.layer)] = mask;
    }
    return masks;
}

void PhysicsSettings::Apply(const std::vector<LayerEntry>& layers) {
    for (const LayerEntry& e : layers) LayerMask::SetLayerName(e.layer, e.name);
    const std::vector<uint32_t> masks = CollisionMasks(layers);
    PhysicsWorld& world = PhysicsSystem::Get().World();
    // The masks are symmetric, so starting b at a covers each pair once, a layer with itself
    // included.
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b) {
            const bool collide = (masks[static_cast<size_t>(a)] >> b) & 1u;
            // Ignore is the opposite of collide, so equal values mean the world disagrees with the
            // mask; pairs that already agree are not written.
            if (world.GetIgnoreLayerCollision(a, b) == collide) world.SetIgnoreLayerCollision(a, b, !collide);
        }
}

bool PhysicsSettings::ApplyProjectSettings() {
    const std::filesystem::path file = std::filesystem::path(Platform::DataPath()) / FILE_NAME;
    std::error_code ec;
    // With an error_code, exists returns false instead of throwing, so a path that cannot be
    // examined counts as a missing file and is not logged.
    if (!std::filesystem::exists(file, ec)) return false;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error(std::string(FILE_NAME) + ": cannot be read");
        std::stringstream text;
        text << in.rdbuf();
        Apply(Parse(text.str(), FILE_NAME));
        return true;
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
        return false;
    }
}

}  // namespace qm
