/*
 * Reads the market messages and passes their contents to Lua events. Their layout depends on the
 * client version, with a large break at 1281, and the small readers at the top hide this from the
 * parse functions. Numbers for Lua are collected in arrays of 64-bit values, where the position
 * decides the meaning, so the order of the elements is part of the interface.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"

#include <array>
#include <ctime>
#include <map>

namespace {

/// Any other browse value is the id of the item whose offers are listed.
enum BrowseValue : uint16_t { OwnHistory = 1, OwnOffers = 2, LegacyOwnOffers = 65534, LegacyOwnHistory = 65535 };
constexpr uint8_t itemBrowseType = 3;

/// Tiers, and prices of 64 bits.
bool hasSecondMarketLayout()
{
    return clientVersion() >= 1281;
}

std::tuple<uint16_t, uint8_t> readItemAndTier(InputMessage& message)
{
    const uint16_t itemId = message.getU16();
    // The item is read first because the tier's reader needs its id. Older layouts have no tier
    // and give 0.
    return {itemId, hasSecondMarketLayout() ? readTier(message, itemId) : 0};
}

uint64_t readPrice(InputMessage& message)
{
    return readU64OrU32(message, hasSecondMarketLayout());
}

int descriptionCount()
{
    // The first match wins, so the versions must stay in descending order. Version 1290 passes
    // over 1510 and 1500 and gets 23; anything below 1100 gets 15.
    constexpr std::pair<int, int> countsFromVersion[] = {{1510, 26}, {1500, 25}, {1282, 23}, {1270, 22}, {1100, 17}};
    for (const auto& [version, count] : countsFromVersion) {
        if (clientVersion() >= version)
            return count;
    }
    return 15;
}

std::map<int, std::string> readDescriptions(InputMessage& message)
{
    std::map<int, std::string> descriptions;
    // The index advances even where the message leaves number 16 out, so the later texts keep
    // their numbers. Empty texts are dropped, and the map can therefore have gaps.
    for (int index = 1; index <= descriptionCount(); ++index) {
        auto text = readFieldIf<std::string>(message, index != 16 || hasFeature(Feature::MarketDescription16));
        if (!text.empty())
            descriptions.emplace(index, std::move(text));
    }
    return descriptions;
}

auto readStatistics(InputMessage& message, uint64_t day, uint64_t kind)
{
    return readList(message, message.getU8(), [=](InputMessage& in) {
        // Braces make the four reads run from left to right. The entries of one list share the
        // same day and kind.
        return std::array<uint64_t, 6>{day, kind, in.getU32(), readPrice(in), readPrice(in), readPrice(in)};
    });
}

uint64_t startOfYesterday()
{
    constexpr uint64_t secondsPerDay = 86'400;
    // The integer division drops the time of day: 200000 seconds are 2 whole days, less one is 1,
    // which gives 86400. Days are counted in UTC.
    return (static_cast<uint64_t>(std::time(nullptr)) / secondsPerDay - 1) * secondsPerDay;
}

/// The two lists that "onMarketBrowse" gets.
struct MarketOffers {
    std::vector<std::array<uint64_t, 9>> numbers;
    std::vector<std::string> holderNames;
};

void readMarketOffer(InputMessage& message, uint8_t kind, uint16_t browsed, MarketOffers& offers)
{
    // In one's own lists an offer names its item and tier but no holder. When an item is browsed,
    // it is the reverse, and the browsed value serves as the item id. The history adds a state.
    const bool history = browsed == OwnHistory || browsed == LegacyOwnHistory;
    const bool own = history || browsed == OwnOffers || browsed == LegacyOwnOffers;

    const auto [timestamp, counter] = readTuple<uint32_t, uint16_t>(message);
    const auto [itemId, tier] = own ? readItemAndTier(message) : std::tuple{browsed, uint8_t{0}};
    const uint16_t amount = message.getU16();
    const uint64_t price = readPrice(message);
    const auto state = readFieldIf<uint8_t>(message, history);
    auto holder = readFieldIf<std::string>(message, !own);

    // Fired before the name is moved into the list below, which would leave it empty.
    fireGameEvent("onMarketReadOffer", kind, amount, counter, itemId, holder, price, state, timestamp, browsed, tier);
    offers.numbers.push_back({kind, amount, counter, itemId, price, state, timestamp, browsed, tier});
    offers.holderNames.push_back(std::move(holder));
}

} // namespace

void parseMarketEnter(InputMessage& message)
{
    const uint8_t offerCount = message.getU8();
    const auto items = readList(message, message.getU16(), [](InputMessage& in) {
        const auto [itemId, tier] = readItemAndTier(in);
        return std::tuple{itemId, tier, in.getU16()};
    });
    // This layout carries neither balance nor vocation, so -1 fills the places where the legacy
    // message gives them.
    fireGameEvent("onMarketEnter", items, offerCount, -1, -1);
}

void parseMarketEnterLegacy(InputMessage& message)
{
    const uint64_t balance = readU64OrU32(message, clientVersion() >= 981);
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    // Below 950 the byte is in the message. Later it is taken from the local player, or is 0 when
    // there is none.
    const uint8_t vocation = clientVersion() < 950 ? message.getU8() : player ? player->getPlayerVocation() : 0;
    const uint8_t offerCount = message.getU8();
    fireGameEvent("onMarketEnter", readList(message, message.getU16(), readTuple<uint16_t, uint16_t>), offerCount,
                  balance, vocation);
}

void parseMarketDetail(InputMessage& message)
{
    const auto [itemId, tier] = readItemAndTier(message);
    const auto descriptions = readDescriptions(message);
    const uint64_t day = startOfYesterday();
    // Kind 0 marks purchases and 1 sales. Separate statements keep the reads in the order of the
    // message.
    const auto purchases = readStatistics(message, day, 0);
    const auto sales = readStatistics(message, day, 1);
    fireGameEvent("onMarketDetail", itemId, descriptions, purchases, sales, tier);
}

void parseMarketBrowse(InputMessage& message)
{
    // The older layout has 16 bits, which can be an item id directly. The newer one has a single
    // byte, where 3 says that the item follows.
    uint16_t browsed = readU16OrU8(message, !hasSecondMarketLayout());
    if (hasSecondMarketLayout() && browsed == itemBrowseType)
        browsed = std::get<0>(readItemAndTier(message));

    // Not readList: even with a count that is far too large, the offers that are there must be announced.
    MarketOffers offers;
    for (const uint8_t kind : {0, 1}) {
        for (uint32_t count = message.getU32(); count > 0; --count)
            readMarketOffer(message, kind, browsed, offers);
    }
    fireGameEvent("onMarketBrowse", offers.numbers, offers.holderNames);
}
