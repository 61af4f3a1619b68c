// What the user and a launcher learn of a driver that cannot run the renderer. No driver here is too old, so the
// refusal is called with what such a driver would report.
#include "framework/core/logger.h"
#include "framework/graphics/graphics.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace {

struct Refusal {
    std::string_view version;
    std::string_view renderer;
    std::string_view shown;
};

constexpr Refusal refusals[] = {
    {"1.4 Mesa 9.0", "Soft Rasterizer",
     "OpenGL 2.0 or newer is required.\n\nDetected: OpenGL 1.4 Mesa 9.0 (Soft Rasterizer)"},
    {"", "", "OpenGL 2.0 or newer is required.\n\nDetected: OpenGL unknown (unknown renderer)"},
};

TEST(GraphicsTest, UnusableDriverIsLoggedShownInTheBoxAndEndsTheProcessAsAFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Refusal& refusal : refusals) {
        const auto refuse = [&] {
            g_logger.setFatalErrorDisplay([](std::string_view text) {
                const LogMessage logged = g_logger.getHistory().back();
                fmt::print(stderr, "box: [{}], logged at {}: [{}]", text, static_cast<int>(logged.level), logged.text);
            });
            Graphics::refuseDriver(refusal.version, refusal.renderer);
        };
        const std::string expected = fmt::format("box: [{0}], logged at 4: [{0}]", refusal.shown);
        EXPECT_EXIT(refuse(), testing::ExitedWithCode(255), testing::HasSubstr(expected)) << refusal.version;
    }
}

} // namespace
