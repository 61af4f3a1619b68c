#pragma once

#include "framework/script/module.h"

/// Reloads each reloadable one whenever one of the files that it has now changes, for as long as
/// the dispatcher runs. The files are examined on the thread pool.
void watchModuleFiles(const std::vector<ModulePtr>& modules);
