/*
 * Weighs the parsing of long lists in server messages, and their way into Lua, against the same
 * calls made by hand. It also bounds the memory that a message can claim with a false count.
 * Messages are written as text that wire or feed turns into bytes, and a ListSession reads them
 * with handlers that do nothing. What is left to measure is the reading, the tables and the calls.
 */
#include "client/assets/game_version.h"
#include "framework/net/input_message.h"
#include "framework/script/lua_interface.h"
#include "support/client_protocol/reader_session.h"
#include "support/comparison.h"

#include <lua.hpp>

#include <algorithm>

namespace {

/// A session whose scripts take the lists and do nothing with them.
struct ListSession : ReaderSession {
    ListSession()
    {
        select(1291);
        // Without its metatable g_game is a plain table, so the empty functions are all that a
        // look-up of these events finds.
        lua.run(R"(setmetatable(g_game, nil)
                   function g_game.onMarketReadOffer() end
                   function g_game.onMarketBrowse() end
                   function g_game.onParseStoreGetCategories() end)");
    }
};

bench::Comparison::Side parsing(std::string (*fields)(int count), int count)
{
    // Both arguments are captured by copy, because the returned function runs after this call has
    // ended.
    return [=](benchmark::State& state) {
        const ListSession session;
        const std::string bytes = wire(fields(count));
        const InputMessagePtr message = InputMessage::create();
        for ([[maybe_unused]] auto iteration : state) {
            // Parsing uses the message up, so each turn fills it again.
            message->setBuffer(bytes);
            session.protocol->parseMessage(message);
        }
        // A refused message would end early and give a time that is far too good.
        if (!session.packetLog().empty())
            state.SkipWithError("the message was refused");
    };
}

constexpr int manyOffers = 2000;

std::string marketOffers(int count)
{
    std::string fields = fmt::format("f9 03 16:100 32:{} ", count);
    // Offers differ only in one 16-bit number, the index, so they are all of the same length.
    for (int offer = 0; offer < count; ++offer)
        fields += fmt::format("32:1700000000 16:{} 16:5 64:900 'Bob' ", offer);
    return fields + "32:0";
}

void pushHandler(lua_State* lua, const char* event)
{
    lua_getglobal(lua, "g_game");
    lua_getfield(lua, -1, event);
    // Takes the table out from under the handler, which leaves the function as the only new value
    // on the stack.
    lua_remove(lua, -2);
}

void announceOffersByHand(benchmark::State& state)
{
    constexpr int numbersOfAnOffer = 9;
    const ListSession session;
    lua_State* lua = g_lua.state();
    for ([[maybe_unused]] auto iteration : state) {
        pushHandler(lua, "onMarketBrowse");
        // Two tables now lie above the handler of onMarketBrowse: the lower one takes the numbers,
        // the upper one the names. Their sizes are given in advance, so they do not grow.
        lua_createtable(lua, manyOffers, 0);
        lua_createtable(lua, manyOffers, 0);
        for (int offer = 1; offer <= manyOffers; ++offer) {
            pushHandler(lua, "onMarketReadOffer");
            for (int number = 0; number < numbersOfAnOffer; ++number)
                lua_pushnumber(lua, number);
            lua_pushstring(lua, "Bob");
            // The call pops the handler and its ten arguments, which puts the two tables back on
            // top.
            lua_pcall(lua, numbersOfAnOffer + 1, 0, 0);

            lua_createtable(lua, numbersOfAnOffer, 0);
            for (int number = 1; number <= numbersOfAnOffer; ++number) {
                lua_pushnumber(lua, number);
                lua_rawseti(lua, -2, number);
            }
            // With the offer's own table on top, the table of numbers is third from the top. The
            // name below is pushed straight onto the table of names, hence -2 there.
            lua_rawseti(lua, -3, offer);
            lua_pushstring(lua, "Bob");
            lua_rawseti(lua, -2, offer);
        }
        // Takes both tables as arguments and leaves the stack as the turn found it.
        lua_pcall(lua, 2, 0, 0);
    }
}

const bench::Comparison market("2,000 market offers against the same calls and tables in the bare Lua interface", 3,
                               parsing(marketOffers, manyOffers), announceOffersByHand);
const bench::Comparison marketGrowth("2,000 market offers against 200", 15, parsing(marketOffers, manyOffers),
                                     parsing(marketOffers, manyOffers / 10));

/// Every other category is the child of the one before it.
std::string storeCategories(int count)
{
    // The count must be even, since each pair writes two categories. For 200 there are 100 pairs,
    // from 'Top0' with its child 'Sub0' up to 'Top99' with 'Sub99'.
    std::string fields = fmt::format("fb 16:{} ", count);
    for (int pair = 0; pair < count / 2; ++pair)
        fields += fmt::format("'Top{0}' 00 '' 'Sub{0}' 00 'Top{0}' ", pair);
    return fields;
}

const bench::Comparison categories("2,000 store categories against 200", 20, parsing(storeCategories, 2000),
                                   parsing(storeCategories, 200));

const bench::Limit claimedEntries("Bytes allocated for a message that claims 2^32 - 1 entries", 1'000'000, [] {
    ListSession session;
    session.select(1510);
    std::ptrdiff_t peak = 0;
    // Both messages claim 4,294,967,295 entries but bring only nine more bytes. Reserving a single
    // byte for each claimed entry would take 4 GB, so memory has to follow the bytes that are
    // there.
    for (const char* fields : {"f9 03 16:100 32:4294967295 9*00", "eb 02 3*00 16:0 32:4294967295 9*00"})
        peak = std::max(peak, bench::measureHeap([&] { session.feed(fields); }).peakBytes);
    return static_cast<double>(peak);
});

} // namespace
