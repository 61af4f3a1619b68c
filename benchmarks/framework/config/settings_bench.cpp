/*
 * Times writing, reading and merging Config entries with 10,000 keys and again with 1,000, so that
 * the cost of growth can be read from the two sides together. Each side is a callable that
 * captures its key count by value and makes its names or trees before the timed loop, which keeps
 * formatting out of the figures. What differs between the sides is mainly how much of the Config
 * exists before timing starts.
 */
#include "framework/config/config.h"
#include "framework/qvml/qvml_node.h"
#include "support/comparison.h"

#include <fmt/format.h>

namespace {

std::vector<std::string> keyNames(int count)
{
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    for (int key = 0; key < count; ++key)
        names.push_back(fmt::format("setting{}", key));
    return names;
}

void store(Config& config, const std::vector<std::string>& names, const std::string& value)
{
    for (const std::string& name : names)
        config.setValue(name, value);
}

bench::Comparison::Side settingNewKeys(int count)
{
    return [=](benchmark::State& state) {
        const std::vector<std::string> names = keyNames(count);
        for (auto _ : state) {
            // Made anew in each round so that each store meets an absent key; one Config kept
            // across rounds would turn the later ones into overwrites. Its construction and
            // destruction are timed too.
            Config config;
            store(config, names, "value");
            benchmark::DoNotOptimize(config);
        }
    };
}

bench::Comparison::Side settingStoredKeys(int count)
{
    return [=](benchmark::State& state) {
        const std::vector<std::string> names = keyNames(count);
        Config config;
        // Untimed, so that the loop below writes only to keys that are already present.
        store(config, names, "first");
        for (auto _ : state)
            store(config, names, "again");
    };
}

bench::Comparison::Side readingKeys(int count)
{
    return [=](benchmark::State& state) {
        const std::vector<std::string> names = keyNames(count);
        Config config;
        store(config, names, "value");
        for (auto _ : state) {
            for (const std::string& name : names)
                benchmark::DoNotOptimize(config.getValue(name));
        }
    };
}

/// A tree of keys from `first` to before `first + count`.
QVMLNodePtr keyTree(int first, int count)
{
    QVMLNodePtr tree = QVMLNode::create();
    for (int key = first; key < first + count; ++key)
        tree->addChild(QVMLNode::createKey(fmt::format("setting{}", key), "value"));
    return tree;
}

/// Half of the merged keys replace stored ones in place, half are new. Each round stores the node afresh first.
bench::Comparison::Side mergingKeys(int count)
{
    return [=](benchmark::State& state) {
        const QVMLNodePtr stored = keyTree(0, count);
        // For a count of 10,000, `stored` has setting0 to setting9999 and `merged` has setting5000
        // to setting14999, which gives 5,000 shared names and 5,000 new ones.
        const QVMLNodePtr merged = keyTree(count / 2, count);
        Config config;
        for (auto _ : state) {
            // Were this done once before the loop, the keys added by the first merge would already
            // be there in later rounds.
            config.setNode("tree", stored);
            config.mergeNode("tree", merged);
        }
        benchmark::DoNotOptimize(config.getNodeSize("tree"));
    };
}

const bench::Comparison newKeys("Settings: 10,000 new keys against 1,000", 15, settingNewKeys(10'000),
                                settingNewKeys(1'000));
const bench::Comparison storedKeys("Settings: 10,000 keys already stored against 1,000", 15, settingStoredKeys(10'000),
                                   settingStoredKeys(1'000));
const bench::Comparison reads("Settings: reading 10,000 keys against 1,000", 15, readingKeys(10'000),
                              readingKeys(1'000));
const bench::Comparison merging("Settings: merging 10,000 keys into a node of 10,000 against 1,000", 15,
                                mergingKeys(10'000), mergingKeys(1'000));

} // namespace
