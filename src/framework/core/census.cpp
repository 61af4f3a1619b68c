#include "framework/core/census.h"

#include "framework/core/spin_lock.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

struct Counter {
    std::atomic<uint32_t> created{0};
    std::atomic<uint32_t> destroyed{0};
};

// None of these has a destructor, so objects may outlive every other global.
constinit std::array<Counter, 4> counters;
constinit SpinLock widgetLock;
constinit CensusWidget* firstLiveWidget = nullptr;
constinit const CensusWidget* rootWidget = nullptr;

constexpr int minListedDescendants = 50;
constexpr int minListedGroup = 21;

using Descriptions = std::unordered_map<const CensusWidget*, CensusWidget::Description>;

struct TreeRow {
    const CensusWidget* widget;
    size_t parent;
    int depth;
    int descendants;
};

struct Group {
    int widgets = 0;
    long useCount = 0;
};
using Groups = std::map<std::string_view, Group>;

/// The tree in depth-first order.
std::vector<TreeRow> walkTree(const CensusWidget* root, const Descriptions& live)
{
    std::vector<TreeRow> rows;
    std::vector<TreeRow> stack;
    if (root)
        stack.push_back({root, 0, 0, 0});
    while (!stack.empty()) {
        const TreeRow row = stack.back();
        stack.pop_back();
        const auto& children = live.at(row.widget).children;
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back({*child, rows.size(), row.depth + 1, 0});
        rows.push_back(row);
    }
    for (size_t i = rows.size(); i-- > 1;)
        rows[rows[i].parent].descendants += rows[i].descendants + 1;
    return rows;
}

Groups groupBySource(const Descriptions& widgets)
{
    Groups groups;
    for (const auto& [widget, description] : widgets) {
        Group& group = groups[description.source];
        ++group.widgets;
        group.useCount += description.useCount;
    }
    return groups;
}

/// At most `limit` lines, but always the first.
std::string groupLines(const Groups& groups, int minWidgets, int limit)
{
    std::vector<std::pair<std::string_view, Group>> rows(groups.begin(), groups.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return std::tie(a.second.widgets, a.first) > std::tie(b.second.widgets, b.first);
    });

    std::string lines;
    int count = 0;
    for (const auto& [source, group] : rows) {
        if (group.widgets < minWidgets)
            break;
        lines += fmt::format("{}|{}|{}\n", source, group.widgets, group.useCount);
        if (++count >= limit)
            break;
    }
    return lines;
}

std::string countLines(size_t unattached, bool pretty)
{
    const CensusCount widgets = census::count(CensusKind::Widget);
    std::string lines =
        pretty
            ? fmt::format("Widgets: {} ({}/{}/{})\n", widgets.alive(), widgets.destroyed, widgets.created, unattached)
            : fmt::format("{}|{}|{}|{}\n", widgets.alive(), widgets.destroyed, widgets.created, unattached);
    for (const auto& [kind, label] :
         {std::pair{CensusKind::Texture, "Textures: "}, std::pair{CensusKind::Creature, "Creatures: "},
          std::pair{CensusKind::Thing, "Things: "}}) {
        const CensusCount count = census::count(kind);
        lines += pretty ? fmt::format("{}{} ({}/{})\n", label, count.alive(), count.destroyed, count.created)
                        : fmt::format("{}|{}|{}\n", count.alive(), count.destroyed, count.created);
    }
    return lines;
}

} // namespace

void census::countCreated(CensusKind kind)
{
    counters[static_cast<size_t>(kind)].created.fetch_add(1, std::memory_order_relaxed);
}

void census::countDestroyed(CensusKind kind)
{
    counters[static_cast<size_t>(kind)].destroyed.fetch_add(1, std::memory_order_relaxed);
}

CensusCount census::count(CensusKind kind)
{
    const Counter& counter = counters[static_cast<size_t>(kind)];
    const uint32_t destroyed = counter.destroyed; // First, so that it cannot overtake the other.
    return {counter.created, destroyed};
}

std::string census::report(int limit, bool pretty)
{
    Descriptions live;
    const CensusWidget* root = nullptr;
    {
        const SpinLockGuard lock(widgetLock);
        for (const CensusWidget* widget = firstLiveWidget; widget; widget = widget->m_nextLive)
            live.emplace(widget, widget->describeForCensus());
        root = rootWidget;
    }

    Descriptions unused = live;
    std::string treeLines;
    for (const TreeRow& row : walkTree(root, live)) {
        unused.erase(row.widget);
        if (row.depth < limit && row.descendants >= minListedDescendants)
            treeLines += fmt::format("{}{}|{}\n", std::string(row.depth, '-'), live.at(row.widget).id, row.descendants);
    }

    std::string report = countLines(unused.size(), pretty) + "Active widgets (Widget|Childerns)\n" + treeLines;
    report += pretty ? "\n\nAll Widgets (Source|Widgets|UseCount)\n\n" : "AllWidgets|Source|Widgets|UseCount\n";
    report += groupLines(groupBySource(live), minListedGroup, limit);
    report += pretty ? "\n\nUnused Widgets (Source|Widgets|UseCount)\n\n" : "UnusedWidgets|Source|Widgets|UseCount\n";
    report += groupLines(groupBySource(unused), 1, limit);
    return report;
}

CensusWidget::CensusWidget()
{
    census::countCreated(CensusKind::Widget);
    const SpinLockGuard lock(widgetLock);
    if (firstLiveWidget)
        firstLiveWidget->m_previousLive = this;
    m_nextLive = std::exchange(firstLiveWidget, this); // NOLINT(*-prefer-member-initializer): needs the lock
}

CensusWidget::~CensusWidget()
{
    census::countDestroyed(CensusKind::Widget);
    const SpinLockGuard lock(widgetLock);
    (m_previousLive ? m_previousLive->m_nextLive : firstLiveWidget) = m_nextLive;
    if (m_nextLive)
        m_nextLive->m_previousLive = m_previousLive;
    if (rootWidget == this)
        rootWidget = nullptr;
}

void CensusWidget::setCensusRoot(const CensusWidget* root)
{
    const SpinLockGuard lock(widgetLock);
    rootWidget = root;
}
