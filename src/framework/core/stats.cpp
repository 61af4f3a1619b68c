#include "framework/core/stats.h"

#include "framework/core/census.h"
#include "framework/core/clock.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

Stats g_stats;

namespace {

constexpr int64_t slowMicros = 1000;
constexpr size_t maxSlowCalls = 10001;

struct Entry {
    uint32_t calls = 0;
    uint64_t micros = 0;
};

struct Table {
    std::unordered_map<std::string, Entry> entries;
    std::deque<StatsRecord> slowCalls;
    int64_t resetMicros = 0;
};

bool isKnownType(int type)
{
    return type >= 0 && type < Stats::typeCount;
}

/// The first two columns of a pretty report, which share their width.
std::string nameAndNumber(std::string_view name, uint64_t number)
{
    constexpr size_t maxName = 45;
    constexpr size_t width = 50;
    name = name.substr(0, maxName);
    return fmt::format("{}{:>{}}", name, number, width - name.size());
}

} // namespace

struct Stats::Tables {
    std::mutex mutex;
    std::array<Table, typeCount> byType;
};

Stats::Stats() : m_tables(std::make_unique<Tables>()) {}
Stats::~Stats() = default;

void Stats::add(int type, StatsRecord record)
{
    if (!isKnownType(type) || isPaused())
        return;

    const std::lock_guard lock(m_tables->mutex);
    Table& table = m_tables->byType[type];
    Entry& entry = table.entries[record.name];
    ++entry.calls;
    entry.micros += record.elapsedMicros;

    if (record.elapsedMicros > slowMicros) {
        if (table.slowCalls.size() == maxSlowCalls)
            table.slowCalls.pop_front();
        table.slowCalls.push_back(std::move(record));
    }
}

std::string Stats::get(int type, int limit, bool pretty)
{
    if (!isKnownType(type))
        return {};

    const std::lock_guard lock(m_tables->mutex);
    const Table& table = m_tables->byType[type];
    std::vector<std::pair<std::string_view, Entry>> rows(table.entries.begin(), table.entries.end());
    uint64_t total = 0;
    for (const auto& row : rows)
        total += row.second.micros;
    const int64_t now = g_clock.realMicros();
    const int64_t span = now - table.resetMicros;
    if (total == 0 || span <= 0)
        return {};

    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.second.micros != b.second.micros ? a.second.micros > b.second.micros : a.first < b.first;
    });

    std::string report =
        pretty ? fmt::format("Function{:>42}{:>10}{:>10}{:>10}\n", "Calls", "Time (ms)", "Time (%)", "Cpu (%)")
               : fmt::format("Stats|{}|{}|{}|{}|{}\n", type, limit, now, total, span);
    int64_t row = 0;
    for (const auto& [name, entry] : rows) {
        if (row++ > limit)
            break;
        report += pretty ? fmt::format("{}{:>10}{:>10}{:>10}\n", nameAndNumber(name, entry.calls), entry.micros / 1000,
                                       entry.micros * 100 / total, entry.micros * 100 / span)
                         : fmt::format("{}|{}|{}\n", name, entry.calls, entry.micros);
    }
    return report;
}

std::string Stats::getSlow(int type, int limit, unsigned minTimeMillis, bool pretty)
{
    if (!isKnownType(type))
        return {};

    std::string report = pretty ? fmt::format("Function{:>42}{:>20}\n", "Time (ms)", "Extra description")
                                : fmt::format("Slow|{}|{}|{}|{}\n", type, limit, minTimeMillis, g_clock.realMicros());
    const std::lock_guard lock(m_tables->mutex);
    int64_t row = 0;
    for (const auto& [name, description, elapsed] : m_tables->byType[type].slowCalls) {
        if (elapsed < int64_t{minTimeMillis} * 1000)
            continue;
        if (row++ > limit)
            break;
        report += pretty ? fmt::format("{}{:>20}\n", nameAndNumber(name, elapsed / 1000), description)
                         : fmt::format("{}|{}|{}\n", name, elapsed, description);
    }
    return report;
}

std::string Stats::getWidgetsInfo(int limit, bool pretty)
{
    return census::report(limit, pretty);
}

void Stats::clear(int type)
{
    if (!isKnownType(type))
        return;
    const std::lock_guard lock(m_tables->mutex);
    m_tables->byType[type].resetMicros = g_clock.realMicros();
    m_tables->byType[type].entries.clear();
}

void Stats::clearSlow(int type)
{
    if (!isKnownType(type))
        return;
    const std::lock_guard lock(m_tables->mutex);
    m_tables->byType[type].slowCalls.clear();
}

void Stats::clearAll()
{
    const std::lock_guard lock(m_tables->mutex);
    for (Table& table : m_tables->byType) {
        table.entries.clear();
        table.slowCalls.clear();
    }
}

void StatsTimer::start(int type, std::string_view name, std::string_view description)
{
    m_type = type;
    m_record = std::make_unique<StatsRecord>(StatsRecord{std::string(name), std::string(description)});
    m_startMicros = g_clock.realMicros();
}

void StatsTimer::finish()
{
    m_record->elapsedMicros = g_clock.realMicros() - m_startMicros;
    g_stats.add(m_type, std::move(*m_record));
}
