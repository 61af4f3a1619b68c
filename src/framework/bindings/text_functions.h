#pragma once

#include "framework/util/color.h"

#include <string>
#include <string_view>
#include <vector>

/// White for whatever is not exactly one colour.
Color colorOrWhite(std::string_view text);

/// Upper-cases the first byte after each white space, where it is an ASCII letter.
std::string capitalizeWords(std::string text);

/// Up to 10,000 matches, each the whole match and then all groups. Every search takes the rest of the
/// text as a new subject, so "^" matches again and an empty match repeats. An invalid pattern or a
/// search that runs into a limit ends the list.
std::vector<std::vector<std::string>> regexMatch(const std::string& text, const std::string& pattern);
