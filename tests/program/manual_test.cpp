#include "manual_samples.h"

#include "framework/platform/platform.h"
#include "support/app/program_run.h"
#include "support/util/files.h"
#include "support/util/project_paths.h"
#include "support/window/virtual_display.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

using testing::HasSubstr;

namespace {

/// Every page that shows a sample, relative to the source tree. The script reference is left out: it is generated
/// from the bindings, and its own test holds it to them.
const std::vector<std::string> pages = {"README.md", "docs/architecture.md", "docs/scripting.md", "example/README.md"};

/// What the manual promises a module writer: the example's start-up, assets and `common` module, and nothing else;
/// or, for a module shown in the example itself, all its modules.
/// The script of a run goes to `/sample.lua`, and what follows it to `/then.lua`. That runs half a second into the
/// main loop and a few turns later still, not half a second after start-up: a slow first frame, as under the address
/// sanitiser, makes the overdue timer fire before a page's layout has had its turns.
/// `sampleInput(commands, after)` gives the program's window the keyboard and runs xdotool's commands on it, where `%1`
/// is the window, and `sampleClick(point, after)` clicks there: the keys and the press take the program's own way to
/// the widgets, and `after` runs once they have. Only a run that has a display to itself may send them, since the
/// window that they find must be its own.
constexpr std::string_view harness = R"(g_app.setName('Korvu')
g_resources.setupUserWriteDir('samples/')
if not g_resources.fileExists('/settings.qvml') then g_resources.writeFileContents('/settings.qvml', '\n') end
g_configs.loadSettings('/settings.qvml')
g_resources.addSearchPath(g_resources.getWorkDir() .. 'modules', true)
g_modules.discoverModules()
if g_modules.getModule('common') then g_modules.ensureModuleLoaded('common') end
g_modules.autoLoadModules(9999)
local function run(file)
  local ok, message = pcall(dofile, file)
  if not ok then g_logger.error(tostring(message)) end
end
run('/sample.lua')
sampleEnd = function() g_app.exit() end
sampleThen = function()
  run('/then.lua')
  g_dispatcher.scheduleEvent(sampleEnd, sampleLinger or 500).callback = sampleEnd
end
sampleTurnsLeft = 5
sampleTurn = function()
  sampleTurnsLeft = sampleTurnsLeft - 1
  if sampleTurnsLeft > 0 then g_dispatcher.deferEvent(sampleTurn) else sampleThen() end
end
sampleStart = function()
  g_dispatcher.scheduleEvent(sampleTurn, 500).callback = sampleTurn
end
g_dispatcher.addEvent(sampleStart).callback = sampleStart
sampleInput = function(commands, after)
  os.execute(string.format('xdotool search --onlyvisible --class %s windowfocus --sync %%1 %s', sampleWindowClass,
                           commands))
  sampleAfterInput = after
  g_dispatcher.scheduleEvent(after, 300).callback = after
end
sampleClick = function(point, after)
  sampleInput(string.format('mousemove --window %%1 %d %d click 1', math.floor(point.x), math.floor(point.y)), after)
end
)";

std::vector<std::string> problemsIn(const std::string& output)
{
    std::vector<std::string> problems;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("] [error] ") != std::string::npos || line.find("] [warning] ") != std::string::npos)
            problems.push_back(line);
    return problems;
}

/// A run must give the program's own words: what a sample prints, and no complaint it does not own up to.
void expectPrints(const std::string& output, const std::vector<std::string>& texts, bool complaintsExpected)
{
    for (const std::string& text : texts)
        EXPECT_THAT(output, HasSubstr(text));
    if (!complaintsExpected) {
        EXPECT_THAT(problemsIn(output), testing::IsEmpty()) << output;
    }
}

/// The example, with its assets drawn once for all the runs.
class Manual : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        example = new TempDir;
        std::filesystem::copy(sourcePath("example"), example->path(), std::filesystem::copy_options::recursive);
        ProgramRun preparation(example->path(), "python3", {"standin", "prepare"});
        ASSERT_EQ(preparation.wait(), 0) << preparation.output();
    }

    static void TearDownTestSuite()
    {
        delete example;
        example = nullptr;
    }

    /// One run of the program, on a work directory of its own, and what its log must hold.
    struct Run {
        std::string where;
        TempDir work;
        TempDir user;
        std::vector<std::string> prints;
        bool complaintsExpected = false;
        bool twice = false;
        /// The example's server, for as long as the program plays on it.
        std::optional<ProgramRun> server;
        std::optional<ProgramRun> program;
    };

    /// A run spends most of its time waiting for its timers, so a few go on side by side.
    static constexpr size_t runsAtOnce = 3;

    void TearDown() override { finishAll(); }

    /// The modules that the next run's work directory takes from the example.
    enum class Modules { None, Common, All };

    /// A work directory with the example's start-up files and those of its modules, for the next run.
    void makeWorkDir(Modules modules)
    {
        m_next = std::make_unique<Run>();
        m_work = &m_next->work;
        for (const char* part : {"config.ini", "data", "generated"})
            std::filesystem::copy(example->path(part), m_work->path(part), std::filesystem::copy_options::recursive);
        if (modules == Modules::Common)
            std::filesystem::copy(example->path("modules/common"), m_work->makeDir("modules/common"),
                                  std::filesystem::copy_options::recursive);
        else if (modules == Modules::All)
            std::filesystem::copy(example->path("modules"), m_work->makeDir("modules"),
                                  std::filesystem::copy_options::recursive);
        m_work->write("init.lua",
                      "sampleWindowClass = '" + std::string(Platform::windowClassName) + "'\n" + std::string(harness));
        m_work->write("sample.lua", "");
        m_work->write("then.lua", "");
    }

    /// Starts the program on the work directory made last. Its log is held to `prints` when it has ended of itself, at
    /// the latest when `finishAll` is called; `twice` runs it a second time then, and holds that run's log instead.
    void start(std::string where, std::vector<std::string> prints, bool complaintsExpected, bool twice = false)
    {
        while (m_running.size() >= runsAtOnce)
            finishOldest();
        m_next->where = std::move(where);
        m_next->prints = std::move(prints);
        m_next->complaintsExpected = complaintsExpected;
        m_next->twice = twice;
        m_next->program.emplace(m_work->path(), std::vector<std::string>{"--user-dir=" + m_next->user.path()});
        m_running.push_back(std::move(m_next));
        m_work = nullptr;
    }

    void finishAll()
    {
        while (!m_running.empty())
            finishOldest();
    }

    /// Runs a sample that is Lua or was saved with the files before it, and holds it to what its mark says.
    void runSample(const ManualSample& sample, const std::map<std::string, std::string>& files)
    {
        makeWorkDir(sample.has("bare") ? Modules::None : sample.has("example") ? Modules::All : Modules::Common);
        for (const auto& [name, text] : files)
            m_work->write(name, text);
        std::string script;
        if (sample.has("waits"))
            script += "sampleLinger = " + sample.value("waits") + " * 1000\n";
        if (sample.has("server"))
            startServer();
        for (const std::string& given : sample.values("given"))
            script += given + "\n";
        if (sample.language == "lua" && !sample.has("file"))
            script += sample.has("fragment") ? "assert(loadstring([==[\n" + sample.text + "]==]))\n" : sample.text;
        m_work->write("sample.lua", script);
        std::string after;
        for (const std::string& then : sample.values("then"))
            after += then + "\n";
        m_work->write("then.lua", after);
        if (!sample.has("alone")) {
            start(sample.where(), sample.values("prints"), sample.has("errors"), sample.has("twice"));
            return;
        }
        // A click finds the one window of its display, so the run has a display of its own, and it is made and
        // given back while no other run is going.
        finishAll();
        const VirtualDisplay display;
        start(sample.where(), sample.values("prints"), sample.has("errors"), sample.has("twice"));
        finishAll();
    }

    /// Starts the example's server on a free port for the next run, whose settings give the login that port.
    void startServer()
    {
        ProgramRun& server = m_next->server.emplace(example->path(), "python3",
                                                    std::vector<std::string>{"standin", "serve", "--port", "0"});
        ASSERT_TRUE(server.waitForOutput("\n")) << server.output();
        const std::string greeting = server.output();
        ASSERT_TRUE(greeting.starts_with("Listening on port ")) << greeting;
        const size_t digits = std::string_view("Listening on port ").size();
        m_next->user.write("settings.qvml", "port: " + greeting.substr(digits, greeting.find('\n') - digits) + "\n");
    }

    static TempDir* example;
    /// The work directory of the next run, while it is being made.
    TempDir* m_work = nullptr;

private:
    /// Waits for the run that started first and holds its log to what it must print.
    void finishOldest()
    {
        const std::unique_ptr<Run> run = std::move(m_running.front());
        m_running.pop_front();
        SCOPED_TRACE("the run of " + run->where);
        EXPECT_EQ(run->program->wait(), 0) << run->program->output();
        if (run->twice) {
            run->program.emplace(run->work.path(), std::vector<std::string>{"--user-dir=" + run->user.path()});
            EXPECT_EQ(run->program->wait(), 0) << run->program->output();
        }
        expectPrints(run->program->output(), run->prints, run->complaintsExpected);
    }

    std::unique_ptr<Run> m_next;
    std::deque<std::unique_ptr<Run>> m_running;
};

TempDir* Manual::example = nullptr;

/// Whether a program named without a folder is one that the shell finds: its own command, or a file on the path.
bool shellFinds(const std::string& program)
{
    static const std::set<std::string, std::less<>> builtins = {"cd", "echo", "export", "source", "."};
    if (builtins.contains(program))
        return true;
    std::istringstream folders(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

/// The words and files of a shell line that a reader types: the programs and scripts must be there. A program is the
/// first word of a command, and a command starts a line or follows one of the shell's operators.
void expectCommandsExist(const ManualSample& sample)
{
    static const std::set<std::string, std::less<>> operators = {"&&", "||", "|", ";", "&"};
    const std::filesystem::path root = sourcePath("");
    std::filesystem::path folder = root;
    std::istringstream lines(sample.text);
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        bool changesFolder = false;
        bool program = true;
        for (std::string word; words >> word;) {
            if (operators.contains(word)) {
                program = true;
                continue;
            }
            const bool path = word.find('/') != std::string::npos &&
                              std::string_view("-$~/'\"").find(word.front()) == std::string_view::npos;
            if (changesFolder) {
                folder = std::filesystem::weakly_canonical(folder / word);
            } else if (path && (folder / word).lexically_normal() != root / "build/korvu") {
                EXPECT_TRUE(std::filesystem::exists(folder / word)) << sample.where() << ": " << word;
            } else if (program && !path) {
                EXPECT_TRUE(shellFinds(word)) << sample.where() << ": no program " << word;
            }
            changesFolder = program && word == "cd";
            program = false;
        }
    }
}

/// Every name in the sources of the engine.
const std::set<std::string, std::less<>>& engineNames()
{
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> found;
        const auto isNameCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sourcePath("src"))) {
            if (!entry.is_regular_file())
                continue;
            const std::string text = readRealFile(entry.path().string());
            for (size_t start = 0; start < text.size();) {
                if (!isNameCharacter(text[start])) {
                    ++start;
                    continue;
                }
                size_t end = start;
                while (end < text.size() && isNameCharacter(text[end]))
                    ++end;
                found.insert(text.substr(start, end - start));
                start = end;
            }
        }
        return found;
    }();
    return names;
}

/// A C++ fragment cannot be built by itself, but what it calls or names as a template must be the engine's, whole:
/// a name that is only part of one, as `getCapacit` of `getCapacity`, is not.
void expectNamesExist(const ManualSample& sample)
{
    static const std::regex called(R"(([A-Za-z_][A-Za-z_0-9]*)[<(])");
    for (std::sregex_iterator match(sample.text.begin(), sample.text.end(), called), end; match != end; ++match) {
        const std::string name = (*match)[1];
        if (name != "static_cast") {
            EXPECT_TRUE(engineNames().contains(name)) << sample.where() << ": no " << name;
        }
    }
}

TEST_F(Manual, EverySampleRunsAsThePageSays)
{
    for (const std::string& path : pages) {
        // The files of a page stay for its later runs, as a reader's would.
        std::map<std::string, std::string> files;
        bool waiting = false;
        for (const ManualSample& sample : readManualPage(path).samples) {
            SCOPED_TRACE(sample.where());
            ASSERT_FALSE(sample.clauses.empty()) << "a sample that the test cannot tell how to run";
            if (sample.has("commands")) {
                expectCommandsExist(sample);
                continue;
            }
            if (sample.has("folders"))
                continue;
            if (sample.language == "cpp") {
                ASSERT_TRUE(sample.has("fragment")) << "C++ can only be checked as a fragment";
                expectNamesExist(sample);
                continue;
            }
            const bool lua = sample.language == "lua";
            if (sample.has("file")) {
                files[sample.value("file")] = sample.text;
                waiting = true;
            }
            if (!sample.has("run") && !sample.has("fragment")) {
                ASSERT_TRUE(sample.has("file")) << "a sample that is neither run nor kept";
                continue;
            }
            ASSERT_TRUE(lua || !sample.has("fragment")) << "only Lua can be checked as a fragment";

            waiting = false;
            runSample(sample, files);
        }
        EXPECT_FALSE(waiting) << path << ": files kept for a run that never came";
    }
}

/// The example's page quotes what its server says when it starts, and when another holds its port; the port is 7272
/// on the page, and a free one here.
TEST_F(Manual, TheExampleServerSaysWhatItsPageQuotes)
{
    std::string page = readRealFile(sourcePath("example/README.md"));
    std::ranges::replace(page, '\n', ' ');
    std::vector<std::string> quotes = quotedTexts(page);
    std::erase_if(quotes, [](const std::string& quote) { return !quote.starts_with("The example's server"); });
    ASSERT_EQ(quotes.size(), 1U);

    ProgramRun first(example->path(), "python3", {"standin", "serve", "--port", "0"});
    ASSERT_TRUE(first.waitForOutput("\n"));
    const std::string greeting = first.output();
    ASSERT_TRUE(greeting.starts_with("Listening on port ")) << greeting;
    const std::string port = greeting.substr(greeting.rfind(' ') + 1, greeting.find('\n') - greeting.rfind(' ') - 1);

    ProgramRun second(example->path(), "python3", {"standin", "serve", "--port", port});
    EXPECT_EQ(second.wait(), 1);
    std::string expected = quotes.front();
    expected.replace(expected.find("7272"), 4, port);
    EXPECT_THAT(second.output(), HasSubstr(expected));
}

/// The program, linked into a tree of its own, is started in an empty folder of that tree with an `init.lua` in the
/// folder that the list names at each turn and in every folder after it: the one it names must win.
TEST_F(Manual, TheProgramFindsItsWorkDirectoryWhereTheListSays)
{
    std::vector<std::string> folders;
    for (const std::string& path : pages)
        for (const ManualSample& sample : readManualPage(path).samples)
            if (sample.has("folders")) {
                std::istringstream lines(sample.text);
                for (std::string line; std::getline(lines, line);)
                    folders.push_back(line.substr(0, line.find(' ')));
            }
    ASSERT_FALSE(folders.empty()) << "no page lists where the program looks for its work directory";

    for (size_t chosen = 0; chosen < folders.size(); ++chosen) {
        SCOPED_TRACE(folders[chosen]);
        const TempDir tree;
        const std::filesystem::path start = tree.makeDir("start");
        const std::filesystem::path program = std::filesystem::path(tree.makeDir("install/bin")) / "korvu";
        std::error_code error;
        std::filesystem::create_hard_link(programPath(), program, error);
        if (error)
            GTEST_SKIP() << "the program cannot be linked into " << tree.path() << ": " << error.message();
        for (size_t folder = chosen; folder < folders.size(); ++folder) {
            std::string where = folders[folder];
            if (where == ".")
                where = start.string();
            else if (where.starts_with("PROGRAM/"))
                where.replace(0, std::string_view("PROGRAM").size(), program.parent_path().string());
            else
                FAIL() << "a folder that is neither . nor in PROGRAM: " << where;
            std::filesystem::create_directories(where);
            std::ofstream(std::filesystem::path(where) / "config.ini")
                << "[graphics]\nmapAtlasSize = -1\nforegroundAtlasSize = -1\n";
            std::ofstream(std::filesystem::path(where) / "init.lua")
                << "g_logger.info('<found " << folders[folder] << ">')\ng_app.exit()\n";
        }
        ProgramRun run(start.string(), program.string(), {});
        EXPECT_EQ(run.wait(), 0) << run.output();
        EXPECT_THAT(run.output(), HasSubstr("<found " + folders[chosen] + ">")) << run.output();
    }
}

/// The mistakes table: each row is made here, as its first cell names it, from the code of its second cell, and its
/// third cell quotes the log, or says "nothing".
TEST_F(Manual, EveryMistakeInTheTablePrintsWhatTheTableSays)
{
    // The module `chat`, which needs `common` unless the mistake names what it needs.
    const auto module = [this](const std::string& dependencies, const std::string& script) {
        m_work->write("modules/chat/chat.qvmod",
                      "Module\n  name: chat\n  autoload: true\n  scripts: [ chat ]\n  " +
                          (dependencies.empty() ? "dependencies: [ common ]" : dependencies) + "\n");
        m_work->write("modules/chat/chat.lua", script + "\n");
    };
    const auto layout = [&](const std::string& code) {
        m_work->write("modules/chat/chat.qvui", "Label\n  id: log\n" + code + "\n");
        module("", "g_ui.loadUI('chat', g_ui.getRootWidget())");
    };
    const auto page = [&](const std::string& code) {
        m_work->write("modules/chat/chat.qvui", "UIHTML < UIWidget\n");
        m_work->write("modules/chat/chat.html", "<html><div style=\"" + code + "\">log</div></html>\n");
        module("", "g_ui.importStyle('chat')\ng_html.load('chat', 'chat.html')");
    };
    // A function handed over and then taken by the collector before its time comes.
    const auto collected = [&](const std::string& code) {
        module("", code + "\ncollect = function() collectgarbage() end\n"
                          "g_dispatcher.scheduleEvent(collect, 100).callback = collect");
    };
    const std::map<std::string, std::function<void(const std::string&)>, std::less<>> mistakes = {
        {"A misspelt function", [&](const std::string& code) { module("", code); }},
        {"A Lua syntax error", [&](const std::string& code) { module("", code); }},
        {"A style that no module defines", [&](const std::string& code) { module("", code); }},
        {"A value that does not convert", [&](const std::string& code) { module("", code); }},
        {"A callback that nothing holds", collected},
        {"A cycle event's function that nothing holds", collected},
        {"A page without the style `UIHTML`",
         [&](const std::string& code) {
             m_work->write("modules/chat/chat.html", "<html><div>log</div></html>\n");
             module("", code);
         }},
        {"Two modules, not sandboxed, that both define `terminate`",
         [&](const std::string& code) {
             for (const std::string name : {"chat", "chat2"}) {
                 m_work->write("modules/" + name + "/" + name + ".qvmod",
                               "Module\n  name: " + name + "\n  autoload: true\n  scripts: [ " + name +
                                   " ]\n  @onLoad: init()\n  " + code + "\n");
                 m_work->write("modules/" + name + "/" + name + ".lua",
                               "function init() log = g_ui.createWidget('UIWidget', g_ui.getRootWidget()) "
                               "log:setId('log') end\nfunction terminate() log:destroy() end\n");
             }
         }},
        {"A setting that the file cannot give back", [&](const std::string& code) { module("", code); }},
        {"A missing dependency", [&](const std::string& code) { module(code, ""); }},
        {"A bad indent in a layout", layout},
        {"An anchor edge that does not exist", layout},
        {"A target edge that does not exist", layout},
        {"An anchor edge named in a script", [&](const std::string& code) { module("", code); }},
        {"An anchor in a box layout",
         [&](const std::string& code) {
             m_work->write("modules/chat/chat.qvui",
                           "Panel\n  id: log\n  layout: verticalBox\n\n  Label\n    " + code + "\n");
             module("", "g_ui.loadUI('chat', g_ui.getRootWidget())");
         }},
        {"An unknown style key", layout},
        {"A value that a style key cannot read", layout},
        {"An anchor to an id that does not exist", layout},
        {"A CSS property that the pages ignore", page},
        // A session played back from a record, whose player has its own field as the example's `game` sets it: the
        // class's handler must not run, and the object's must.
        {"A handler on a class that the object's own field hides, so that it never runs",
         [&](const std::string& code) {
             m_work->write("records/start.rec", "< 0 011f240ddab68400\n< 0 1705000010320000000000\n"
                                                "< 0 a06400640000000000000001000000000000000000000000\n");
             module("", code +
                            "\nlocal written = LocalPlayer.onHealthChange\n"
                            "LocalPlayer.onHealthChange = function(...)\n"
                            "  g_logger.error('the class handler ran') return written(...)\nend\n"
                            "local heard = false\n"
                            "g_game.onGameStart = function()\n"
                            "  g_game.getLocalPlayer().onHealthChange = function() heard = true end\nend\n"
                            "g_game.onGameEnd = function()\n"
                            "  if not heard then g_logger.error('the object heard nothing') end\nend\n"
                            "g_gameConfig.setLastSupportedVersion(1412)\ng_game.setClientVersion(1412)\n"
                            "g_game.setProtocolVersion(1412)\n"
                            // The features of the example's client version 1412, which the record was made with.
                            "for _, feature in ipairs({ 1, 2, 3, 24, 42, 63 }) do g_game.enableFeature(feature) end\n"
                            "local key = g_resources.readFileContents('/generated/public-key.txt')\n"
                            "g_crypt.rsaSetPublicKey(key:match('(%d+)%s+(%d+)'))\n"
                            "g_game.playRecord('start.rec')");
         }},
        // The key held a text before, which the flag must remove.
        {"A flag given to a setting as it stands, which stores nothing and removes the key",
         [&](const std::string& code) {
             module("", "local settings = g_configs.getSettings()\nsettings:setValue('muted', 'yes')\n" + code +
                            "\nif settings:exists('muted') then g_logger.error('the flag left the key') end");
         }},
    };

    std::vector<ManualRow> rows;
    for (const std::string& path : pages)
        for (ManualRow& row : readManualPage(path).mistakes)
            rows.push_back(std::move(row));
    ASSERT_FALSE(rows.empty());
    for (const ManualRow& row : rows) {
        SCOPED_TRACE(row.page + ":" + std::to_string(row.line));
        ASSERT_EQ(row.cells.size(), 3U);
        const auto make = mistakes.find(row.cells[0]);
        ASSERT_NE(make, mistakes.end()) << "a mistake that the test cannot make: " << row.cells[0];
        const std::vector<std::string> code = codeSpans(row.cells[1]);
        ASSERT_EQ(code.size(), 1U) << row.cells[1];
        const bool silent = row.cells[2] == "Nothing.";
        const std::vector<std::string> texts = quotedTexts(row.cells[2]);
        ASSERT_TRUE(silent || !texts.empty()) << row.cells[2];
        makeWorkDir(Modules::Common);
        make->second(code.front());
        start(row.page + ":" + std::to_string(row.line), texts, !silent);
    }
}

} // namespace
