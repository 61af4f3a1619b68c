/*
 * Drives Lua scripts through a ScriptEngine to check how deeply coroutines and `string.gsub`
 * callbacks may nest. Scripts first define global functions with `run`; later `eval` and `errorOf`
 * calls in the same test use them. Runaway nesting must end in a Lua error, while sequential calls
 * and ordinary results or error texts must stay unaffected.
 */
#include "support/script/script_engine.h"

#include <gtest/gtest.h>

namespace {

class Nesting : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so globals defined by one test don't reach
    // another.
    ScriptEngine lua;
};

TEST_F(Nesting, CoroutinesResumingEachOtherWithoutEndRaiseAnError)
{
    // `wrap` rethrows an inner error, whereas `resume` returns false plus the error, and
    // `select(2, ...)` keeps just that second value.
    lua.run(R"(
        function throughWrap() return coroutine.wrap(throughWrap)() end
        function throughResume() return select(2, coroutine.resume(coroutine.create(throughResume))) end
        function nest(depth)
            if depth == 0 then return 'bottom' end
            return coroutine.wrap(function() return select(2, coroutine.resume(coroutine.create(nest), depth - 1)) end)()
        end
    )");
    // The second round shows that an overflow leaves nothing counted: the same depths must still
    // succeed and fail.
    for (int round = 0; round < 2; ++round) {
        const std::string wrapped = lua.errorOf("throughWrap()");
        EXPECT_TRUE(wrapped.ends_with(": C stack overflow")) << wrapped.substr(wrapped.size() - 100);
        EXPECT_EQ(lua.eval("throughResume()"), "'C stack overflow'");
        // Each level here nests twice. What has ended nests no more.
        EXPECT_EQ(lua.eval("nest(100)"), "'bottom'");
        // Depth 100 needs 200 nested resumes, which fit; depth 101 needs 202, which don't.
        EXPECT_EQ(lua.eval("nest(101)"), "'C stack overflow'");
    }
}

TEST_F(Nesting, CoroutinesResumedInTurnDoNotAddUp)
{
    lua.run(R"(
        function numbers(count)
            return coroutine.wrap(function() for n = 1, count do coroutine.yield(n) end end)
        end
        worker = coroutine.create(function()
            for attempt = 1, 500 do coroutine.resume(coroutine.running()) end
            local total = 0
            for n in numbers(1000) do total = total + select(2, coroutine.resume(coroutine.create(function() return n end))) end
            return total
        end)
    )");
    // Neither the 500 failed attempts of the worker to resume itself nor the 1000 short-lived
    // coroutines may use up depth. The sum 1 + ... + 1000 is 500500.
    EXPECT_EQ(lua.eval("coroutine.resume(worker)"), "true, 500500");
    EXPECT_EQ(lua.eval("coroutine.resume(worker)"), "false, 'cannot resume dead coroutine'");
}

TEST_F(Nesting, GuardedFunctionsKeepTheInterpretersValuesAndErrorTexts)
{
    lua.run(R"(
        local function reply(...) return reply(coroutine.yield(select('#', ...), ...)) end
        echo = coroutine.create(reply)
    )");
    // The leading 3 is the argument count, which includes the nil in the middle.
    EXPECT_EQ(lua.eval("coroutine.resume(echo, 1, nil, 3)"), "true, 3, 1, nil, 3");
    EXPECT_EQ(lua.eval("coroutine.resume(echo)"), "true, 0");
    EXPECT_EQ(lua.eval("coroutine.status(echo), coroutine.wrap(function(a, b) return a + b end)(2, 3)"),
              "'suspended', 5");

    struct Case {
        std::string_view code;
        std::string_view ending;
    };
    for (const Case& row : {
             Case{"local f = coroutine.wrap(function() error('inner') end)\nf()", ":2: test:1: inner"},
             Case{"local f = coroutine.wrap(function() end)\nf()\nf()", ":3: cannot resume dead coroutine"},
             Case{"\ncoroutine.resume(1)", ":2: bad argument #1 to 'resume' (coroutine expected)"},
             Case{"\ncoroutine.wrap({})", ":2: bad argument #1 to 'wrap' (function expected, got table)"},
             Case{"\nstring.gsub('x')", ":2: bad argument #2 to 'gsub' (string expected, got no value)"},
             Case{"\nlocal _ = ('x'):gsub('%', '')", ":2: malformed pattern (ends with '%')"},
         }) {
        const std::string error = lua.errorOf(row.code);
        EXPECT_TRUE(error.ends_with(row.ending)) << row.code << "\n gave: " << error;
        EXPECT_EQ(error.find("nesting:"), std::string::npos) << error;
    }
    EXPECT_EQ(lua.eval("pcall(coroutine.wrap(function() error({code = 1}) end))"), "false, {code=1}");
    // 'b' has no table entry and stays as it is. The first call isn't last in the list, so its
    // match count is dropped; the second keeps its 2.
    EXPECT_EQ(lua.eval("('a-b'):gsub('%w', {a = 'x'}), string.gsub('ab', '.', function(c) return c:upper() end)"),
              "'x-b', 'AB', 2");
}

TEST_F(Nesting, ReplacementsCallingGsubWithoutEndRaiseAnError)
{
    // `lookUp` recurses through a table's `__index` function, so both function and table
    // replacements are covered.
    lua.run(R"(
        function replace() return (string.gsub('a', '.', replace)) end
        function lookUp() return (('a'):gsub('.', setmetatable({}, {__index = lookUp}))) end
        function nest(depth) return depth == 0 and 'bottom' or (string.gsub('a', '.', function() return nest(depth - 1) end)) end
    )");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(lua.errorOf("replace()"), "C stack overflow");
        EXPECT_EQ(lua.errorOf("lookUp()"), "C stack overflow");
        EXPECT_EQ(lua.eval("nest(100)"), "'bottom'");
    }
}

} // namespace
