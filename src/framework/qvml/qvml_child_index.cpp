#include "framework/qvml/qvml_child_index.h"

#include <algorithm>

std::span<const size_t> QVMLChildIndex::find(std::string_view tag) const
{
    const auto entry = m_positions.find(tag);
    if (entry == m_positions.end())
        return {};
    return {entry->second.data(), entry->second.size()};
}

void QVMLChildIndex::appended(std::string_view tag, size_t position)
{
    auto entry = m_positions.find(tag);
    if (entry == m_positions.end())
        entry = m_positions.try_emplace(std::string(tag)).first;
    entry->second.push_back(position);
}

void QVMLChildIndex::erased(std::string_view tag, size_t position)
{
    if (const auto entry = m_positions.find(tag); entry != m_positions.end()) {
        auto& positions = entry->second;
        if (const auto gone = std::ranges::find(positions, position); gone != positions.end())
            positions.erase(gone);
        if (positions.empty())
            m_positions.erase(entry);
    }
    for (auto& [_, positions] : m_positions) {
        for (size_t& later : positions)
            later -= later > position ? 1 : 0;
    }
}
