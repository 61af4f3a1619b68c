#pragma once

#include <string>
#include <string_view>

/// The absolute path of a file in the source tree, such as "example/init.lua".
std::string sourcePath(std::string_view relative);

/// The absolute path of the program that was built together with the tests.
std::string programPath();
