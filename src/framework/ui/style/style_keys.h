#pragma once

#include "framework/qvml/qvml_node.h"

#include <string_view>
#include <type_traits>

/// A row of a table that says what each key of a style does to a widget or a layout:
///
///     constexpr StyleKey<UIQrCode> keys[] = {{"code-border", setter<&UIQrCode::setCodeBorder>}};
///     applyStyleKeys(keys, *this, *styleNode);
template<class Target>
struct StyleKey {
    using Apply = void (*)(Target& target, const QVMLNode& key);

    std::string_view tag;
    Apply apply;
};

namespace detail {

template<class Argument>
struct StyleValueOf {
    using Type = Argument;
};

template<>
struct StyleValueOf<std::string_view> {
    using Type = std::string;
};

/// Narrow settings keep the low bits of an int.
template<class Argument>
    requires(std::is_integral_v<Argument> && sizeof(Argument) < sizeof(int) && !std::is_same_v<Argument, bool>)
struct StyleValueOf<Argument> {
    using Type = int;
};

template<class Result, class Class, class Argument>
std::remove_cvref_t<Argument> argumentOf(Result (Class::*)(Argument));

} // namespace detail

/// Reads the key's value as the type that `Method` takes, and calls it. A value that does not convert throws.
template<auto Method>
inline constexpr auto setter = [](auto& target, const QVMLNode& key) {
    using Argument = decltype(detail::argumentOf(Method));
    (target.*Method)(static_cast<Argument>(key.value<typename detail::StyleValueOf<Argument>::Type>()));
};

/// Calls `Method` with what `Translate` makes of the key's text.
template<auto Method, auto Translate>
inline constexpr auto translated = [](auto& target, const QVMLNode& key) { (target.*Method)(Translate(key.value())); };

namespace detail {

/// Most keys share their length with some row of a table; their first letters tell them apart without a comparison
/// of the whole text.
inline bool isTagOf(std::string_view row, std::string_view tag)
{
    return row.size() == tag.size() && (row.empty() || row.front() == tag.front()) && row == tag;
}

} // namespace detail

/// False when the table has no row for the key.
template<class Target, size_t N>
bool applyStyleKey(const StyleKey<Target> (&table)[N], std::type_identity_t<Target>& target, const QVMLNode& key)
{
    const std::string_view tag = key.tag();
    for (const StyleKey<Target>& row : table) {
        if (detail::isTagOf(row.tag, tag)) {
            row.apply(target, key);
            return true;
        }
    }
    return false;
}

/// Whether the table has a row for any key of the node, null ones included.
template<class Target, size_t N>
bool readsAnyKeyOf(const StyleKey<Target> (&table)[N], const QVMLNode& style)
{
    for (const QVMLNodePtr& key : style.allChildren()) {
        const std::string_view tag = key->tag();
        for (const StyleKey<Target>& row : table) {
            if (detail::isTagOf(row.tag, tag))
                return true;
        }
    }
    return false;
}

/// Applies the node's keys in order and passes over unknown ones. Callbacks may change the node meanwhile.
template<class Target, size_t N>
void applyStyleKeys(const StyleKey<Target> (&table)[N], std::type_identity_t<Target>& target, const QVMLNode& style)
{
    // Most styles hold none of a table's keys. Nothing is applied then, so the walk needs no snapshot to guard it.
    if (!readsAnyKeyOf(table, style))
        return;
    for (const QVMLNodePtr& key : style.childrenSnapshot())
        applyStyleKey(table, target, *key);
}
