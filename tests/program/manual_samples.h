#pragma once

#include <string>
#include <vector>

/// One fenced block of a page of the manual, with what the comment line above it says about running it.
///
/// The mark is an HTML comment, so readers never see it: `<!-- sample: CLAUSE | CLAUSE ... -->`. A clause is a word,
/// then what it applies to:
/// - `file PATH`: the block is saved as PATH in the work directory of the next run on the same page;
/// - `run`: the program starts on that work directory; a Lua block without `file` is the script that it runs;
/// - `given LUA`, `then LUA`: run just before the block, and once the page has laid out (half a second into the
///   program's main loop and a few turns later), half a second before the program ends;
/// - `prints TEXT`: the log of the run must hold TEXT; without `errors`, the run must log no error and no warning;
/// - `twice`: the program runs a second time with the same settings, and `prints` speaks of that second run;
/// - `waits SECONDS`: the program ends SECONDS after its `then`, not half a second;
/// - `server`: the example's server plays on a free port, which the run's settings give the login as `port`;
/// - `bare`: the work directory lacks the example's `common` module;
/// - `example`: the work directory holds all the example's modules, whose login and game screens fill the window;
/// - `alone`: the program runs on a display of its own, where its `then` may call `sampleClick(point, after)`, which
///   clicks at that point of its window as the mouse would, or `sampleInput(commands, after)`, which runs xdotool's
///   commands on its window; `after` runs once the program has handled them;
/// - `fragment`: a block that cannot run alone: Lua must still compile, and what C++ calls must be the engine's;
/// - `commands`: shell lines, whose programs and files must exist.
/// - `folders`: the folders where the program looks for its work directory, one a line and in its order, each the
///   first word of its line: `.` is the folder it is started in, and `PROGRAM` the folder that holds the program.
struct ManualSample {
    std::string page;
    int line = 0;
    std::string language;
    std::string text;
    /// Empty when the block has no mark: then the test fails.
    std::vector<std::pair<std::string, std::string>> clauses;

    bool has(std::string_view clause) const;
    /// The first value of a clause, or "".
    std::string value(std::string_view clause) const;
    std::vector<std::string> values(std::string_view clause) const;
    std::string where() const { return page + ":" + std::to_string(line); }
};

/// A row of a table marked `<!-- sample: mistakes -->`: its cells, without the bars.
struct ManualRow {
    std::string page;
    int line = 0;
    std::vector<std::string> cells;
};

struct ManualPage {
    std::vector<ManualSample> samples;
    std::vector<ManualRow> mistakes;
};

/// `path` is relative to the source tree; it names the page in what the test reports.
ManualPage readManualPage(const std::string& path);

/// The texts between backticks, and between double quotes, of a table cell.
std::vector<std::string> codeSpans(const std::string& cell);
std::vector<std::string> quotedTexts(const std::string& cell);
