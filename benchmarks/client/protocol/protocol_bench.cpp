/*
 * Weighs the handling of whole server messages: map descriptions, health updates, map slices and
 * logins. The comparisons set the protocol's parsing against direct calls to the map and its
 * creatures, while the limits count allocations or what is left behind. Each measurement makes a
 * QuietSession of its own, which parses bytes prepared beforehand. Events that the messages queue
 * run only when the session is polled, pumped or advanced, so the loops do that as they go.
 */
#include "client/assets/game_version.h"
#include "client/game/container.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/things/item.h"
#include "framework/core/census.h"
#include "framework/core/event_dispatcher.h"
#include "framework/net/input_message.h"
#include "framework/script/lua_events.h"
#include "support/client_protocol/area_text.h"
#include "support/client_protocol/reader_session.h"
#include "support/comparison.h"
#include "support/net/loopback.h"
#include "support/net/server_framing.h"

#include <algorithm>

namespace {

constexpr Position center(1000, 1000, 7);
constexpr int viewWidth = 18;
constexpr int viewHeight = 14;
// The view has an even number of columns and rows, so the centre cannot lie in the middle: 8
// columns are left of it and 9 right, 6 rows above it and 7 below.
constexpr int viewLeft = center.x - 8;
constexpr int viewTop = center.y - 6;
constexpr std::array tileItems = {TestItem::ground, TestItem::border, TestItem::crate};

// The cell is ignored, so each one holds the same three items that buildMap places.
std::string terrain(const Position& /*cell*/)
{
    return fmt::format("16:{} 16:{} 16:{}", tileItems[0], tileItems[1], tileItems[2]);
}

std::string wholeMap()
{
    return "64 " + center.toString() + areaText(terrain, viewLeft, viewTop, viewWidth, viewHeight);
}

/// A session whose scripts hear nothing.
struct QuietSession : ReaderSession {
    QuietSession() { lua.run("setmetatable(g_game, nil)"); }

    void parse(const std::string& bytes)
    {
        message->setBuffer(bytes);
        protocol->parseMessage(message);
    }

    // One message serves all parses of a session; setBuffer replaces its content.
    InputMessagePtr message = InputMessage::create();
};

void parseMap(benchmark::State& state)
{
    QuietSession session;
    const std::string bytes = wire(wholeMap());
    for ([[maybe_unused]] auto iteration : state) {
        session.parse(bytes);
        // Both sides poll inside the timed part, so queued events cost them the same and do not
        // pile up.
        session.dispatchers.poll();
    }
}

void buildMap(benchmark::State& state)
{
    QuietSession session;
    g_map.setCentralPosition(center);
    for ([[maybe_unused]] auto iteration : state) {
        for (const auto& [z, offset] : surfaceFloors()) {
            for (int cell = 0; cell < viewWidth * viewHeight; ++cell) {
                // Goes down one column after the other. Cell 15 is in column 1 and row 1, at (993,
                // 995) before the offset of the floor is added.
                const Position position(viewLeft + cell / viewHeight + offset, viewTop + cell % viewHeight + offset, z);
                // The items of the turn before are still there and have to go first.
                g_map.cleanTile(position);
                // Counts up with the items, so they take the places 0, 1 and 2 in the order of
                // tileItems.
                int16_t stackPos = 0;
                for (const uint16_t id : tileItems)
                    g_map.addThing(Item::create(id), position, stackPos++);
            }
        }
        session.dispatchers.poll();
    }
}

const bench::Comparison mapDescription("A full map description against building that map directly", 1.5, parseMap,
                                       buildMap);

/// Makes the map know a hundred monsters, and gives 5,000 health updates for them.
std::string prepareHealthUpdates()
{
    std::string fields;
    for (uint32_t index = 0; index < 5000; ++index) {
        const auto monster = std::make_shared<Monster>();
        // Ids run from 1 to 100 and repeat, while the health rises by one with each round, from 1
        // to 50. Two updates in a row for the same monster therefore never carry the same value.
        monster->setId(1 + index % 100);
        g_map.addCreature(monster);
        fields += fmt::format("8c 32:{} 8:{} ", monster->getId(), 1 + index / 100);
    }
    return wire(fields);
}

void applyHealthUpdates(QuietSession& session, const std::string& bytes)
{
    const InputMessagePtr& message = session.message;
    message->setBuffer(bytes);
    // Each update is six bytes: the opcode, four bytes of id and the health. They have to be read
    // in this order, as every read moves the message on.
    while (!message->eof()) {
        const int opcode = message->getU8();
        // The script hook is called here as well, so the comparison does not charge it to the
        // dispatch alone.
        benchmark::DoNotOptimize(session.protocol->callLuaField<bool>("onOpcode", opcode, message));
        const CreaturePtr creature = g_map.getCreatureById(message->getU32());
        creature->setHealthPercent(message->getU8());
    }
}

void dispatchHealth(benchmark::State& state)
{
    QuietSession session;
    const std::string bytes = prepareHealthUpdates();
    for ([[maybe_unused]] auto iteration : state)
        session.parse(bytes);
}

void loopHealth(benchmark::State& state)
{
    QuietSession session;
    const std::string bytes = prepareHealthUpdates();
    for ([[maybe_unused]] auto iteration : state)
        applyHealthUpdates(session, bytes);
}

const bench::Comparison dispatch("5,000 health updates against a plain loop of the same calls", 2, dispatchHealth,
                                 loopHealth);

const bench::Limit dispatchAllocations("Allocations that the dispatch adds to 5,000 health updates", 0, [] {
    QuietSession session;
    const std::string bytes = prepareHealthUpdates();
    // A first parse lets buffers grow before either side is counted.
    session.parse(bytes);
    const size_t plain = bench::measureHeap([&] { applyHealthUpdates(session, bytes); }).allocations;
    const size_t dispatched = bench::measureHeap([&] { session.parse(bytes); }).allocations;
    return static_cast<double>(dispatched) - static_cast<double>(plain);
});

/// The greatest growth among tiles, things and pending events.
double growthOverSlices()
{
    QuietSession session;
    session.parse(wire(wholeMap()));
    const std::string column = areaText(terrain, 0, 0, 1, viewHeight);
    const std::string east = wire("66" + column);
    const std::string west = wire("68" + column);
    const auto countAfter = [&](int slices) {
        for (int slice = 0; slice < slices; ++slice) {
            // Fifty slices east and fifty west bring the view back to where it began. Both counts
            // are taken after a multiple of 100 slices, so they describe the same place and any
            // difference is something left over.
            session.parse(slice % 100 < 50 ? east : west);
            session.advance(1);
        }
        return std::array<size_t, 3>{g_map.getTiles().size(), census::count(CensusKind::Thing).alive(),
                                     g_dispatcher.getPendingCount()};
    };
    const auto early = countAfter(100);
    // These slices follow the first 100, which makes 10,000 in all.
    const auto late = countAfter(9900);
    double growth = 0;
    // The counts are unsigned, so they are converted before the subtraction; a smaller late count
    // would wrap around otherwise. Starting from 0 makes a decrease count as no growth.
    for (size_t kind = 0; kind < early.size(); ++kind)
        growth = std::max(growth, static_cast<double>(late[kind]) - static_cast<double>(early[kind]));
    return growth;
}

const bench::Limit slices("Growth of tiles, things or pending events from 100 to 10,000 map slices", 0,
                          growthOverSlices);

double survivorsOfLogins()
{
    QuietSession session;
    g_game.cancelLogin();
    g_gameVersion.enableFeature(Feature::ClientPing);
    LoopbackServer server;
    const std::string welcome =
        ServerFraming{}.frame(wire("0a 32:268435457 16:50 00 " + wholeMap() + " 6e 00 16:107 'Bag' 08 00 01 16:112"));
    std::vector<std::weak_ptr<LuaObject>> objects;
    for (int login = 0; login < 200; ++login) {
        g_game.loginWorld("1", "secret", "Testland", "127.0.0.1", server.port(), "Bob", "", "", "");
        LoopbackPeer peer = server.accept();
        peer.send(welcome);
        // The container comes last in the welcome, so once it is open the messages before it have
        // been handled.
        if (!pumpUntil([] { return g_game.getContainer(0) != nullptr; }))
            throw std::runtime_error("the login failed");
        // Weak pointers watch the three objects without keeping them alive. 200 logins give 600 of
        // them.
        objects.insert(objects.end(), {g_game.getProtocolGame(), g_game.getLocalPlayer(), g_game.getContainer(0)});
        g_game.forceLogout();
        // Waits until the client has closed its end, so that one login is over before the next
        // begins.
        peer.receiveUntilClosed();
    }
    // A cancelled event stays queued until its time has come.
    session.advance(2000);
    pump();
    // Lua may hold the last reference to an object until its collector runs, so this comes before
    // the counting.
    g_lua.collectGarbage();
    const auto alive = std::ranges::count_if(objects, [](const auto& object) { return !object.expired(); });
    return static_cast<double>(alive) + static_cast<double>(g_dispatcher.getPendingCount());
}

const bench::Limit logins("Protocols, players, containers and events left by 200 logins", 0, survivorsOfLogins);

} // namespace
