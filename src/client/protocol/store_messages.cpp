#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/game/local_player.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/wire_record.h"

#include <map>

namespace {

enum ExtraResource : uint8_t { FirstCoinBalance = 90 };

/// The categories come as a flat list, each naming its parent.
struct StoreCategory {
    std::string name;
    std::string parent;
    WireRecord record;
};

StoreCategory readCategory(InputMessage& message)
{
    StoreCategory category{.name = message.getString(), .record = WireRecord(message)};
    if (!hasSecondStoreLayout())
        skipString(message);
    category.record.set("name", category.name)
        .set("state", readFieldIf<uint8_t>(message, hasFeature(Feature::StoreOfferStates)))
        .list("icons", message.getU8(), &InputMessage::getString)
        .emptyList("subCategories");
    category.parent = message.getString();
    if (!category.parent.empty())
        category.record.set("parent", category.parent);
    return category;
}

/// Each top-level category with its children inside it, and then those children again. Only the first top-level
/// category of a name gets them, or one message could fill the memory with copies.
WireRecords arrangeCategories(std::vector<StoreCategory> categories)
{
    std::map<std::string, WireRecords> childrenByParent;
    for (const StoreCategory& category : categories) {
        if (!category.parent.empty())
            childrenByParent[category.parent].push_back(category.record);
    }
    WireRecords list;
    for (StoreCategory& category : categories) {
        if (!category.parent.empty())
            continue;
        const WireRecords children = std::exchange(childrenByParent[category.name], {});
        list.push_back(category.record.set("subCategories", children));
        list.insert(list.end(), children.begin(), children.end());
    }
    return list;
}

auto readHistoryEntry(InputMessage& message)
{
    const bool second = hasSecondStoreLayout();
    message.discard(second ? 4 : 0);
    const auto [time, mode, amount] = readTuple<uint32_t, uint8_t, int32_t>(message);
    std::tuple entry{time, mode, amount, second ? message.getU8() : 1, message.getString()};
    message.discard(second ? 1 : 0);
    return entry;
}

} // namespace

bool hasSecondStoreLayout()
{
    return clientVersion() >= 1291;
}

void parseExtraResourceBalances(ProtocolGame& protocol, InputMessage& message)
{
    if (!readFlag(message))
        return;
    const size_t count = clientVersion() < 1281 ? 2 : hasFeature(Feature::FourthCoinBalance) ? 4 : 3;
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): scripts run meanwhile, and may replace it
    const LocalPlayerPtr player = protocol.getLocalPlayer();
    uint8_t type = FirstCoinBalance;
    for (const uint32_t balance : readList(message, count, &InputMessage::getU32)) {
        if (player)
            player->setResourceBalance(type++, balance);
    }
}

void parseStoreError(InputMessage& message)
{
    const auto [type, text] = readTuple<uint8_t, std::string>(message);
    fireGameEvent("onParseStoreError", text, type);
}

void parseStoreOfferDescription(InputMessage& message)
{
    forwardFields<uint32_t, std::string>(message, "onParseStoreOfferDescriptions");
}

void parseCoinBalance(InputMessage& message)
{
    if (!readFlag(message) || !hasSecondStoreLayout())
        return;
    message.discard(2);
    const auto [coins, transferable] = readTuple<uint32_t, uint32_t>(message);
    message.discard(hasFeature(Feature::FourthCoinBalance) ? 8 : 4);
    fireGameEvent("onParseStoreGetCoin", coins, transferable);
}

void parseStoreCompletePurchase(InputMessage& message)
{
    message.discard(1);
    const std::string text = message.getString();
    if (!hasSecondStoreLayout())
        forwardFields<uint32_t, uint32_t>(message, "onParseStoreGetCoin");
    fireGameEvent("onParseStoreGetPurchaseStatus", text);
}

void parseStoreCategories(ProtocolGame& protocol, InputMessage& message)
{
    if (clientVersion() <= 1100)
        parseExtraResourceBalances(protocol, message);
    auto categories = readList(message, message.getU16(), readCategory);
    message.discard(clientVersion() >= 1332 ? 2 : 0);
    fireGameEvent("onParseStoreGetCategories", arrangeCategories(std::move(categories)));
}

void parseStoreTransactionHistory(InputMessage& message)
{
    const bool numbersPages = clientVersion() >= 1097;
    message.discard(numbersPages ? 0 : 3);
    const auto page = readFieldIf<uint32_t>(message, numbersPages);
    const auto pageCount = readFieldIf<uint32_t>(message, numbersPages);
    fireGameEvent("onParseStoreGetHistory", page, pageCount, readList(message, message.getU8(), readHistoryEntry));
}
