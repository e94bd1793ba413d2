#pragma once
// The project's physics settings: the layer names and the layer collision
// matrix, authored in "physics-settings.json" in the content folder:
//
//   {"layers": [{"layer": 6, "name": "Ground", "collidesWith": ["Default", "Coffin", ...]}, ...]}
//
// A listed layer collides with exactly the listed layers it names and with
// every unlisted (unnamed) layer; unlisted layers keep colliding with
// everything. The matrix is symmetric: a pair listed by only one of its two
// layers is an authoring fault, logged, and the pair does not collide.
// The engine applies the file in the registration load phase, to every new
// physics world; a missing file changes nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

class PhysicsSettings {
public:
    static constexpr const char* FILE_NAME = "physics-settings.json";

    struct LayerEntry {
        int32_t layer = 0;
        std::string name;
        std::vector<std::string> collidesWith;
    };

    // Parses the settings text; a bad file throws std::runtime_error naming
    // the file and what is wrong.
    static std::vector<LayerEntry> Parse(const std::string& text, const std::string& shownName);
    // The 32 collision masks (bit b of mask a: layers a and b collide) the
    // entries describe; one-sided pairs are logged as errors and left out.
    static std::vector<uint32_t> CollisionMasks(const std::vector<LayerEntry>& layers);
    // Names the layers and sets the current world's matrix.
    static void Apply(const std::vector<LayerEntry>& layers);
    // Reads and applies the project's file from the content folder; a bad
    // file is logged and changes nothing. Returns whether settings were applied.
    static bool ApplyProjectSettings();
    // The registration-phase hook (ApplyProjectSettings without a result).
    static void LoadProjectSettings() { ApplyProjectSettings(); }
};

}  // namespace qm
