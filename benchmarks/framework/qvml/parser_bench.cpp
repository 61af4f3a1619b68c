/*
 * Measures how QVML parsing scales with list items, keys and variables, and whether a larger
 * variable table costs allocations. Texts and tables are generated before the timed loop, so it
 * covers parsing and, for the numbered keys, cloning.
 */
#include "framework/qvml/qvml_document.h"
#include "support/comparison.h"

namespace {

constexpr int variableCount = 200;

QVMLVariables makeVariables(int count)
{
    QVMLVariables variables;
    for (int index = 0; index < count; ++index)
        variables[fmt::format("variable{}", index)] = "value";
    return variables;
}

std::string makeList(int items, int keysEach, int variables)
{
    std::string text;
    for (int item = 0; item < items; ++item) {
        text += fmt::format("- item {}\n", item);
        // With no keys this loop never runs, so a count of 0 variables does not become a divisor.
        // Otherwise the references go round the table: of 20 variables, item 19 uses number 4 for
        // key 5.
        for (int key = 0; key < keysEach; ++key)
            text += fmt::format("  key{}: $variable{}\n", key, (item + key) % variables);
    }
    return text;
}

bench::Comparison::Side parsing(int items, int keysEach, int variables)
{
    return [=](benchmark::State& state) {
        const std::string text = makeList(items, keysEach, variables);
        const QVMLVariables table = makeVariables(variables);
        for (auto _ : state)
            benchmark::DoNotOptimize(QVMLDocument::parseText(text, "bench", table));
    };
}

/// Scripts' lists are stored like this, with their positions as keys.
bench::Comparison::Side parsingAndCloning(int keys)
{
    return [=](benchmark::State& state) {
        std::string text;
        for (int key = 1; key <= keys; ++key)
            text += fmt::format("{}: value\n", key);
        for (auto _ : state)
            benchmark::DoNotOptimize(QVMLDocument::parseText(text, "bench")->clone());
    };
}

double allocationsAddedByALargeTable()
{
    // All references are to variable0, which both tables hold, so the two parses read the same
    // text with the same values and differ just in the 199 entries that nothing refers to.
    const std::string text = makeList(100, 10, 1);
    const auto allocations = [&](const QVMLVariables& table) {
        return static_cast<double>(
            bench::measureHeap([&] { QVMLDocument::parseText(text, "bench", table); }).allocations);
    };
    return allocations(makeVariables(variableCount)) - allocations(makeVariables(1));
}

const bench::Comparison list("QVML: 20,000 list items against a tenth", 15, parsing(20'000, 0, 0),
                             parsing(2'000, 0, 0));
// Items and variables both shrink by ten, so a pass over the whole table for each item would push
// the ratio towards 100 instead of 10.
const bench::Comparison keys("QVML: 2,000 items of ten keys under 200 variables against a tenth", 15,
                             parsing(2'000, 10, variableCount), parsing(200, 10, variableCount / 10));
const bench::Comparison siblings("QVML: 20,000 keys on one level against a tenth", 20, parsingAndCloning(20'000),
                                 parsingAndCloning(2'000));
const bench::Limit tableCopies("QVML: allocations added by a table of 200 variables", 0, allocationsAddedByALargeTable);

} // namespace
