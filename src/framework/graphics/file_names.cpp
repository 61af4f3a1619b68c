#include "framework/graphics/file_names.h"

std::string withDefaultExtension(std::string name, std::string_view extension)
{
    const std::string_view file = std::string_view(name).substr(name.find_last_of('/') + 1);
    // A leading dot makes a hidden name, and a final one ends a name that has no extension.
    const size_t dot = file.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == file.size())
        (name += '.') += extension;
    return name;
}
