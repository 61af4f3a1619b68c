#pragma once

#include "framework/util/hash.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

// These move their elements: hold no reference or iterator across an insert. Their order changes from run
// to run. Keys of std::string can be looked up by std::string_view.
namespace stdext {

template<class Key>
struct flat_hash_for {
    using type = absl::Hash<Key>;
};

// Abseil's default for strings takes its own view type, which Debian builds apart from std::string_view.
template<>
struct flat_hash_for<std::string> {
    using type = string_hash;
};

template<class Key, class Value, class Hash = typename flat_hash_for<Key>::type>
using flat_map = absl::flat_hash_map<Key, Value, Hash, std::equal_to<>>;

template<class Key, class Hash = typename flat_hash_for<Key>::type>
using flat_set = absl::flat_hash_set<Key, Hash, std::equal_to<>>;

} // namespace stdext
