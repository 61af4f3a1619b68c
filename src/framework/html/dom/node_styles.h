#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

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
    StateMaps() = default;
    StateMaps(const StateMaps&) = default;
    /// Replacing every map is an edit too, and so is giving them away.
    StateMaps(StateMaps&& other) noexcept : m_states(std::move(other.m_states)), m_edits(other.m_edits)
    {
        ++other.m_edits;
    }
    StateMaps& operator=(const StateMaps& other)
    {
        m_states = other.m_states;
        ++m_edits;
        return *this;
    }
    StateMaps& operator=(StateMaps&& other) noexcept
    {
        m_states = std::move(other.m_states);
        ++m_edits;
        ++other.m_edits;
        return *this;
    }

    /// Counts as an edit, since the map is handed out to be changed. Whoever changes a map takes it here for that
    /// change: one kept from an earlier call and changed after other reads of the node's styles would go unseen by
    /// what was read in between.
    PropertyMap<Value>& operator[](std::string_view state)
    {
        ++m_edits;
        for (auto& [name, properties] : m_states) {
            if (name == state)
                return properties;
        }
        const auto place = state == plainStyleState ? m_states.begin() : m_states.end();
        return m_states.emplace(place, state, PropertyMap<Value>())->second;
    }

    auto begin() const { return m_states.begin(); }
    auto end() const { return m_states.end(); }
    /// While it stays the same, so does every map, apart from values changed in place.
    uint64_t getEditCount() const { return m_edits; }

private:
    std::list<std::pair<std::string, PropertyMap<Value>>> m_states;
    uint64_t m_edits = 0;
};

/// What the cascade records on a node.
struct NodeStyles {
    StateMaps<StyleEntry> stateStyles;
    StateMaps<std::string> inheritedStyles; ///< What an element passes down: its own values and those it received.
    PropertyMap<std::string> inlineStyles;  ///< From the "style" attribute and presentational attributes.
    bool stylesApplied = false;             ///< Once set, style sheets pass the node over.
};
