/*
 * Checks how layer settings go from JSON text to collision masks and then to the physics world.
 * Parse turns text into entries or throws, CollisionMasks resolves the entries into one 32-bit
 * mask per layer, and Apply puts names and ignore flags into effect. ApplyProjectSettings starts
 * from a file in the assets directory instead, and reports failure by its return value and the
 * log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "support/EnvScope.h"

namespace qm {
namespace {

using Entries = std::vector<PhysicsSettings::LayerEntry>;

TEST(PhysicsSettingsTest, ListedLayersCollideWithWhatBothSidesListAndWithEveryUnlistedLayer) {
    const Entries layers = PhysicsSettings::Parse(R"({"layers": [
        {"layer": 0, "name": "Default", "collidesWith": ["Default", "Ground"]},
        {"layer": 6, "name": "Ground", "collidesWith": ["Default", "Body"]},
        {"layer": 9, "name": "Body", "collidesWith": ["Default"]}]})", "settings");
    // Opened after Parse, so the errors checked below come from CollisionMasks.
    LogCapture log;
    const std::vector<uint32_t> masks = PhysicsSettings::CollisionMasks(layers);
    // Bits 0, 6 and 9 cleared, which is 0xFFFFFDBE. Each listed layer keeps all these bits, since
    // a layer absent from the settings collides with everything.
    const uint32_t unlisted = ~((1u << 0) | (1u << 6) | (1u << 9));
    EXPECT_EQ(masks[0], unlisted | 1u | (1u << 6));
    // Ground lists Body but Body does not list Ground: an authoring fault, and no collision.
    EXPECT_EQ(masks[6], unlisted | 1u);
    // Body lists only Default, which does not list it back, and Body does not list itself, so no
    // listed layer remains in its mask.
    EXPECT_EQ(masks[9], unlisted);
    EXPECT_EQ(masks[3], 0xFFFFFFFFu);
    EXPECT_TRUE(log.Contains(LogType::Error, "layer Ground collides with Body, but Body does not list Ground"));
    EXPECT_TRUE(log.Contains(LogType::Error, "layer Body collides with Default, but Default does not list Body"));
}

TEST(PhysicsSettingsTest, ApplyNamesTheLayersAndSetsTheWorldMatrix) {
    EngineTestHost host;
    PhysicsSettings::Apply(PhysicsSettings::Parse(R"({"layers": [
        {"layer": 12, "name": "Crate", "collidesWith": ["Crate"]},
        {"layer": 13, "name": "Ghost", "collidesWith": []}]})", "settings"));
    EXPECT_EQ(LayerMask::NameToLayer("Ghost"), 13);
    // The getter answers the reverse of "collides": Crate lists itself, so the pair is not
    // ignored. Ghost lists nothing, so it ignores even itself, yet it still meets layer 20, which
    // has no entry.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(12, 12));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 13));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(13, 13));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(13, 20));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 0));
    LayerMask::SetLayerName(12, "");
    LayerMask::SetLayerName(13, "");
}

TEST(PhysicsSettingsTest, BadFilesAreRefusedWithWhatIsWrong) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[]", "the file must hold"},
        {"{\"layers\": [1]}", "layers[0]: needs \"layer\""},
        {R"({"layers": [{"layer": 32, "name": "A", "collidesWith": []}]})", "layer 32 is outside 0..31"},
        {R"({"layers": [{"layer": 1, "name": "A", "collidesWith": []}, {"layer": 1, "name": "B", "collidesWith": []}]})",
         "layer 1 is listed twice"},
        {R"({"layers": [{"layer": 1, "name": "A", "collidesWith": ["Nobody"]}]})", "names an unknown layer Nobody"},
        {"{", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            PhysicsSettings::Parse(c.text, "physics-settings.json");
            // Reached only when Parse returns without throwing. It records a failure but does not
            // stop the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // The second argument of Parse must lead the message, so that an error tells which
            // file it is about.
            EXPECT_NE(std::string(e.what()).find("physics-settings.json: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(PhysicsSettingsTest, AProjectWithoutTheFileKeepsEveryLayerColliding) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm-physics-settings-test";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the host is built.
    std::ofstream(dir / "build-list.json") << R"({"scenes": []})";
    test::EnvScope env;
    env.Set("QM_ASSETS_DIR", dir.string());
    EngineTestHost host;
    EXPECT_FALSE(PhysicsSettings::ApplyProjectSettings());
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 8));
    std::ofstream(dir / PhysicsSettings::FILE_NAME) << "{";
    LogCapture log;
    // A broken file gives the same false as an absent one and does not throw; the logged error
    // tells the two apart.
    EXPECT_FALSE(PhysicsSettings::ApplyProjectSettings());
    EXPECT_TRUE(log.Contains(LogType::Error, "physics-settings.json: not valid JSON"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qm
