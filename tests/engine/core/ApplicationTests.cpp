/*
 * Checks that the answers of Application agree with those of Platform and with the build's version
 * string.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/platform/Platform.h"
#include "support/EnvScope.h"

using namespace qm;

TEST(Application, FlagsAndNamesAnswerAsThePlatform) {
    // The empty optional stands for an unset variable, so the two answers are compared both
    // without and with the setting.
    for (const std::optional<std::string>& mobile : {std::optional<std::string>{}, std::optional<std::string>{"1"}}) {
        test::EnvScope env;
        env.Set("QM_MOBILE_PLATFORM", mobile);
        EXPECT_EQ(Application::isMobilePlatform(), Platform::IsMobilePlatform()) << mobile.value_or("unset");
    }
    EXPECT_EQ(Application::version(), QM_VERSION);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_EQ(Application::isDebugBuild(), Platform::IsDebugBuild());
}
