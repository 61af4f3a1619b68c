#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

/// The tables that timing scopes are filed under. Scripts use the numbers.
enum StatsType : int {
    StatsGeneral = 0,
    StatsMain = 1,
    StatsRender = 2,
    StatsDispatcher = 3,
    StatsLua = 4,
    StatsLuaCallback = 5,
    StatsPackets = 6,
};

struct StatsRecord {
    std::string name;
    std::string description;
    int64_t elapsedMicros = 0;
};

/// Where the time goes, by named scope. It starts paused. Any thread may call anything but `getWidgetsInfo`, which
/// belongs to the script thread.
class Stats {
public:
    static constexpr int typeCount = 7;

    Stats();
    ~Stats();

    int types() const { return typeCount; }
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused.load(std::memory_order_relaxed); }

    /// Counts one finished scope, unless paused.
    void add(int type, StatsRecord record);

    /// Reports of up to `limit` + 1 rows; "" for an unknown type.
    std::string get(int type, int limit, bool pretty);
    std::string getSlow(int type, int limit, unsigned minTimeMillis, bool pretty);
    /// The report on live objects; see census.h.
    std::string getWidgetsInfo(int limit, bool pretty);

    /// Keeps the slow calls.
    void clear(int type);
    void clearSlow(int type);
    void clearAll();

    /// Nothing accounts for sleep, so the time stays 0.
    uint64_t getSleepTime() const { return 0; }
    void resetSleepTime() {}

private:
    struct Tables;

    std::atomic<bool> m_paused{true};
    std::unique_ptr<Tables> m_tables;
};

extern Stats g_stats;

/// Times its own lifetime. While statistics are paused it costs one flag test at each end.
class StatsTimer {
public:
    StatsTimer(int type, std::string_view name, std::string_view description = {})
    {
        if (!g_stats.isPaused())
            start(type, name, description);
    }

    /// For a name that has to be composed: `makeName` is called only while statistics are on.
    template<std::invocable MakeName>
    StatsTimer(int type, const MakeName& makeName)
    {
        if (!g_stats.isPaused())
            start(type, makeName(), {});
    }

    ~StatsTimer()
    {
        if (m_record)
            finish();
    }

    StatsTimer(const StatsTimer&) = delete;
    StatsTimer& operator=(const StatsTimer&) = delete;

private:
    void start(int type, std::string_view name, std::string_view description);
    void finish();

    std::unique_ptr<StatsRecord> m_record;
    int64_t m_startMicros = 0;
    int m_type = 0;
};
