#pragma once

#include <list>
#include <map>
#include <string>
#include <string_view>

/// One cascaded value.
struct StyleEntry {
    std::string value;
    std::string inheritedFrom; ///< The HTML id of the ancestor that passed it down; empty for the node's own.
    bool important = false;
    bool fromUniversal = false;

    /// Neither inheritance nor a presentational attribute may replace such a value.
    bool isFirm() const { return important || (!fromUniversal && inheritedFrom.empty()); }
};

/// By property name, which is also the order in which properties reach a widget.
template<class Value>
using PropertyMap = std::map<std::string, Value, std::less<>>;

/// The state whose declarations always apply. The others are named "$hover", "$!disabled" and so on.
inline constexpr std::string_view plainStyleState = "styles";

/// A property map for each style state: the plain state first, then the others in order of first use.
template<class Value>
class StateMaps {
public:
    PropertyMap<Value>& operator[](std::string_view state)
    {
        for (auto& [name, properties] : m_states) {
            if (name == state)
                return properties;
        }
        const auto place = state == plainStyleState ? m_states.begin() : m_states.end();
        return m_states.emplace(place, state, PropertyMap<Value>())->second;
    }

    auto begin() const { return m_states.begin(); }
    auto end() const { return m_states.end(); }

private:
    std::list<std::pair<std::string, PropertyMap<Value>>> m_states;
};

/// What the cascade records on a node.
struct NodeStyles {
    StateMaps<StyleEntry> stateStyles;
    StateMaps<std::string> inheritedStyles; ///< What an element passes down: its own values and those it received.
    PropertyMap<std::string> inlineStyles;  ///< From the "style" attribute and presentational attributes.
    bool stylesApplied = false;             ///< Once set, style sheets pass the node over.
};
