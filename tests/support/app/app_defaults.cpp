#include "support/app/app_defaults.h"

#include "framework/core/app_state.h"
#include "framework/platform/platform.h"
#include "framework/window/platform_window.h"

void restoreApplicationDefaults()
{
    for (FrameCounter* counter : {&g_appState.graphicsFrames(), &g_appState.processingFrames()}) {
        counter->setMaxFps(0);
        counter->setTargetFps(60);
    }
    g_window.setDisplayDensity(1.0F);
    g_window.setVerticalSync(false);
    g_platform.setDevice({DeviceType::Desktop, OperatingSystem::Linux});
}
