/*
 * Reads a page of the manual line by line into its marked code blocks and the rows of its mistakes
 * table. A mark is held until the block or table it belongs to, and other text in between drops
 * it. The helpers split marks into clauses and rows into cells, which the callers then query by
 * clause name or by quoted span.
 */
#include "manual_samples.h"

#include "support/util/files.h"
#include "support/util/project_paths.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr std::string_view markStart = "<!-- sample:";
constexpr std::string_view markEnd = "-->";
constexpr std::string_view fence = "```";

std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

/// Clauses are parted by " | ", which no Lua or shell line of a mark needs.
std::vector<std::pair<std::string, std::string>> clausesOf(std::string_view mark)
{
    // The mark "run | prints a b" gives ("run", "") and ("prints", "a b"). Order and repeats are
    // kept, so one clause may occur several times.
    std::vector<std::pair<std::string, std::string>> clauses;
    std::string_view rest = mark;
    while (!rest.empty()) {
        const size_t bar = rest.find(" | ");
        const std::string clause = trimmed(rest.substr(0, bar));
        // The last clause needs its own case: adding 3 to `npos` would wrap round to 2 and start
        // over inside the text.
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 3);
        const size_t space = clause.find(' ');
        if (space == std::string::npos)
            clauses.emplace_back(clause, "");
        else
            clauses.emplace_back(clause.substr(0, space), trimmed(std::string_view(clause).substr(space + 1)));
    }
    return clauses;
}

std::vector<std::string> cellsOf(const std::string& row)
{
    // A bar inside a code span would part a cell in two; the pages write none.
    std::vector<std::string> cells;
    // The row must start with a bar, which is dropped here. "| a | b |" gives "a" and "b"; text
    // after the last bar is not taken, so a row has to end with one.
    std::string_view rest = std::string_view(row).substr(1);
    for (size_t bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
        cells.push_back(trimmed(rest.substr(0, bar)));
        rest = rest.substr(bar + 1);
    }
    return cells;
}

std::vector<std::string> between(const std::string& text, char delimiter)
{
    std::vector<std::string> spans;
    // Delimiters are taken in pairs, so the text between two spans is not a span itself, and a
    // last delimiter without a partner is ignored.
    for (size_t start = text.find(delimiter); start != std::string::npos;) {
        const size_t end = text.find(delimiter, start + 1);
        if (end == std::string::npos)
            break;
        spans.push_back(text.substr(start + 1, end - start - 1));
        start = text.find(delimiter, end + 1);
    }
    return spans;
}

} // namespace

bool ManualSample::has(std::string_view clause) const
{
    return std::ranges::any_of(clauses, [&](const auto& entry) { return entry.first == clause; });
}

// An absent clause and one without a value both give "", so only `has` tells them apart.
std::string ManualSample::value(std::string_view clause) const
{
    const std::vector<std::string> all = values(clause);
    return all.empty() ? "" : all.front();
}

std::vector<std::string> ManualSample::values(std::string_view clause) const
{
    std::vector<std::string> found;
    for (const auto& [name, value] : clauses)
        if (name == clause)
            found.push_back(value);
    return found;
}

ManualPage readManualPage(const std::string& path)
{
    ManualPage page;
    std::istringstream lines(readRealFile(sourcePath(path)));
    std::string line;
    std::string mark;
    bool tableMarked = false;
    int tableRow = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.starts_with(markStart) && line.ends_with(markEnd)) {
            mark = trimmed(
                std::string_view(line).substr(markStart.size(), line.size() - markStart.size() - markEnd.size()));
            tableMarked = mark == "mistakes";
            tableRow = 0;
            continue;
        }
        if (line.starts_with(fence)) {
            // The sample keeps the number of its opening fence. A block without a mark gets no
            // clauses.
            ManualSample sample{path, number, line.substr(fence.size()), "", clausesOf(mark)};
            while (std::getline(lines, line) && !line.starts_with(fence)) {
                ++number;
                sample.text += line + "\n";
            }
            // Counts the closing fence, so that later line numbers stay right.
            ++number;
            page.samples.push_back(std::move(sample));
        } else if (tableMarked && line.starts_with('|')) {
            // The heading and the line under it are no mistakes.
            const std::vector<std::string> cells = cellsOf(line);
            if (++tableRow > 2)
                page.mistakes.push_back({path, number, cells});
            // Skips the reset below, which would end the table after its first row.
            continue;
        }
        // Blank lines keep a mark alive. After a block, `line` holds its closing fence, so the
        // mark is dropped here and serves one block only.
        if (!trimmed(line).empty()) {
            mark.clear();
            tableMarked = false;
        }
    }
    return page;
}

std::vector<std::string> codeSpans(const std::string& cell)
{
    return between(cell, '`');
}

std::vector<std::string> quotedTexts(const std::string& cell)
{
    return between(cell, '"');
}
