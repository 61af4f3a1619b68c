#pragma once

#include <string>
#include <string_view>

/// The name with "." and the extension added when its last element has no extension of its own. Unlike the
/// resource manager's guess, this leaves "pic.gif" and "pic.PNG" alone for "png": the decoders go by content.
std::string withDefaultExtension(std::string name, std::string_view extension);
