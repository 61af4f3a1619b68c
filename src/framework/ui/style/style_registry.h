#pragma once

#include "framework/ui/declarations.h"
#include "framework/util/hash.h"

#include <string>
#include <string_view>
#include <unordered_map>

/// The named styles, each with the keys of its whole base chain. A style is also found by its name in lower case.
class StyleRegistry {
public:
    /// Null for an unknown name, except that one beginning with "UI" gets a style for the script class of that name.
    QVMLNodePtr find(std::string_view name);
    /// Takes a node tagged "Name < Base". A name declared as "#Name" can be replaced only by another such declaration.
    /// Throws when the tag is malformed or the base is unknown.
    void declare(const QVMLNodePtr& declaration);
    void clear() { m_styles.clear(); }

private:
    void store(const std::string& name, const QVMLNodePtr& style);

    std::unordered_map<std::string, QVMLNodePtr, stdext::string_hash, std::equal_to<>> m_styles;
};
