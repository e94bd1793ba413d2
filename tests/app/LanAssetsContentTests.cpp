// The built LAN asset catalogue of the project's content.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Resources.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "mobile/world/LanAssets.h"

namespace qm {
namespace {

TEST(LanAssetsContent, TheCatalogueListsTheProjectsContent) {
    // Created before the host, so it also records what is logged during start-up and loading.
    LogCapture log;
    EngineTestHost host{EngineOptions{.runLoadPhases = true}};
    LanAssets* assets = Resources::Load<LanAssets>("Mobile/LanAssets");
    std::string logged;
    for (const auto& e : log.Entries()) logged += e.message + "\n";
    // Has to stop the test here, since the lines below dereference the pointer; the gathered log
    // shows why loading failed.
    ASSERT_NE(assets, nullptr) << logged;
    EXPECT_EQ(assets->fingerprint.size(), 16u);
    EXPECT_EQ(assets->fingerprint.find('|'), std::string::npos);
    ASSERT_FALSE(assets->sprites.empty());
    ASSERT_FALSE(assets->clips.empty());
    for (const auto& s : assets->sprites) EXPECT_NE(s.Get(), nullptr);
    for (const auto& c : assets->clips) EXPECT_NE(c.Get(), nullptr);
    bool groundTile = false;
    // Checks each prefab before asking its name. An empty prefab entry is passed over here,
    // whereas an empty sprite or clip fails the test.
    for (const auto& p : assets->prefabs) groundTile = groundTile || (p.Get() && p->name() == "Ground Tile");
    EXPECT_TRUE(groundTile);
    // Ids are positions in their own array.
    assets->Initialize();
    EXPECT_EQ(assets->Id(assets->sprites[1].Get()), 1);
    EXPECT_EQ(assets->Id(assets->clips[0].Get()), 0);
}

}  // namespace
}  // namespace qm
