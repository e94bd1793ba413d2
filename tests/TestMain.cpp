// Test entry point: every test runs headless, keeps its data in the build tree,
// and starts with the types and hooks of the modules it links registered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/reflect/Module.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("QM_DATA_DIR", QM_TEST_DATA_DIR, 1);
    // Temporary files go to a folder of this process, so test runs side by side
    // (ctest -j, or two build trees) never share one.
    const std::filesystem::path tmp =
        std::filesystem::temp_directory_path() / ("qm-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    qm::RegisterLinkedModules();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(tmp, ignored);
    return result;
}
