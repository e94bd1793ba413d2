// Test entry point: every test runs headless, keeps its data in the build tree,
// and starts with the types and hooks of the modules it links registered.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/reflect/Module.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("QM_DATA_DIR", QM_TEST_DATA_DIR, 1);
    qm::RegisterLinkedModules();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
