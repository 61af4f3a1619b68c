/*
 * Gives tests mounted directories and a captured log, and clears the script directory, draw query
 * and user directory option in the global g_resources afterwards, so no test hands them to the
 * next.
 */
#pragma once

#include "support/core/log_capture.h"
#include "support/resources/mounted_resources.h"

#include <gtest/gtest.h>

using Texts = std::vector<std::string>;

class ResourcesTest : public testing::Test {
protected:
    ~ResourcesTest() override
    {
        g_resources.setScriptDirectoryProvider(nullptr);
        g_resources.setDrawRecordingQuery(nullptr);
        g_resources.setUserDirOption("");
    }

    static void runScriptIn(const std::string& directory)
    {
        g_resources.setScriptDirectoryProvider([directory] { return directory; });
    }

    MountedResources files;
    LogCapture log;
};
