/*
 * Reads the forge's settings, item lists, history and results into records for scripts. Small
 * readers for one entry are combined into lists and groups, and each takes its fields straight
 * from the message in the order of its calls. The chains rely on C++17, which evaluates an earlier
 * call of a chain before the arguments of a later one. The settings depend on two features and the
 * client version, which choose both the fields read and the values reported.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/protocol/wire_record.h"

namespace {

constexpr int firstVersionWithWideDustLevels = 1316;
constexpr uint8_t transferAction = 1;
constexpr uint8_t keptCoresBonus = 2;

WireRecords readTierPrices(InputMessage& message)
{
    return readList(message, message.getU8(), [](InputMessage& in) { return WireRecord(in).u8("tier").u64("price"); });
}

WireRecord readClassPrices(InputMessage& message)
{
    return WireRecord(message).u8("classId").set("tiers", readTierPrices(message));
}

WireRecord readItemCount(InputMessage& message)
{
    return WireRecord(message).u16("id").u8("tier").u16("count");
}

// A fusion entry is a plain item entry with one more byte in front, which is dropped.
WireRecord readFusionItem(InputMessage& message)
{
    message.discard(1);
    return readItemCount(message);
}

WireRecord readTransfer(InputMessage& message)
{
    // Receivers have no tier on the wire. The 0 gives them the same keys as the donors, so scripts
    // can treat both alike.
    const auto readReceiver = [](InputMessage& in) { return WireRecord(in).u16("id", "count").zero("tier"); };
    return WireRecord(message)
        .list("donors", message.getU16(), readItemCount)
        .list("receivers", message.getU16(), readReceiver);
}

} // namespace

void parseForgeData(InputMessage& message)
{
    const bool detailed = hasFeature(Feature::ForgeDetails);
    const bool convergence = hasFeature(Feature::ForgeConvergence);
    const bool wideDustLevels = clientVersion() >= firstVersionWithWideDustLevels;

    WireRecord config(message);
    config.list("classPrices", message.getU8(), readClassPrices).set("hasConvergence", convergence);
    // Without the details there is not even a count byte, and the list is empty.
    config.list("fusionGrades", readFieldIf<uint8_t>(message, detailed),
                [](InputMessage& in) { return WireRecord(in).u8("tier", "exaltedCores"); });
    for (const char* key : {"convergenceFusionPrices", "convergenceTransferPrices"})
        config.set(key, detailed && convergence ? readTierPrices(message) : WireRecords());

    // A server without the details still sends these values, but they count as 0.
    const auto readValues = [&](std::initializer_list<const char*> keys, bool wide = false) {
        // The value is read before the decision to keep it, so the position moves on even when 0
        // is stored.
        for (const char* key : keys) {
            const uint16_t value = readU16OrU8(message, wide);
            config.set(key, detailed ? value : 0);
        }
    };
    readValues({"dustPercent", "dustToSliver", "sliverToCore", "dustPercentUpgrade"});
    // These two grow to 16 bits from version 1316, while the values around them remain single
    // bytes.
    readValues({"maxDustLevel", "maxDustCap"}, wideDustLevels);
    // The convergence values lie between the normal ones, so they cannot be read as a separate
    // block afterwards. Without the feature their keys are not set.
    if (convergence)
        readValues({"normalDustFusion", "convergenceDustFusion", "normalDustTransfer", "convergenceDustTransfer"});
    else
        readValues({"normalDustFusion", "normalDustTransfer"});
    readValues({"fusionChanceBase", "fusionChanceImproved", "fusionReduceTierLoss"});
    fireGameEvent("forgeData", config);
}

void parseOpenForge(InputMessage& message)
{
    // One entry of convergenceFusion is itself a list with its own count byte, so scripts get a
    // list of lists.
    const auto readGroup = [](InputMessage& in) { return readList(in, in.getU8(), readItemCount); };
    fireGameEvent("onOpenForge", WireRecord(message)
                                     .list("fusionItems", message.getU16(), readFusionItem)
                                     .list("convergenceFusion", message.getU16(), readGroup)
                                     .list("transfers", message.getU8(), readTransfer)
                                     .list("convergenceTransfers", message.getU8(), readTransfer)
                                     .u16("dustLevel"));
}

void parseBrowseForgeHistory(InputMessage& message)
{
    // The count is read with the page numbers because the event reports it along with the entries.
    const auto [page, lastPage, count] = readTuple<uint16_t, uint16_t, uint8_t>(message);
    const auto entries = readList(message, count, [](InputMessage& in) {
        return WireRecord(in).u32("createdAt").u8("actionType").text("description").u8("bonus");
    });
    fireGameEvent("onBrowseForgeHistory", page, lastPage, count, entries);
}

void parseCloseForgeWindow(InputMessage& /*message*/)
{
    fireGameEvent("onCloseForgeCloseWindows");
}

void parseForgeResult(InputMessage& message)
{
    const uint8_t action = message.getU8();
    WireRecord result(message);
    result.set("actionType", action).set("convergence", readIsOne(message)).set("success", readIsOne(message));
    result.u16("leftItemId").u8("leftTier").u16("rightItemId").u8("rightTier");

    const uint8_t sentBonus = message.getU8();
    // A transfer still sends the bonus byte, but it counts as 0. With action 1 and a sent 2 no
    // core count is read; with action 0 and a 2, one more byte follows for it.
    const uint8_t bonus = action == transferAction ? 0 : sentBonus;
    result.set("bonus", bonus).set("coreCount", readFieldIf<uint8_t>(message, bonus == keptCoresBonus));
    // The bonuses 4 to 8 are followed by another item id and tier, stored under the keys of the
    // left item that were used above.
    const bool changesLeftItem = bonus >= 4 && bonus <= 8;
    if (changesLeftItem)
        result.u16("leftItemId").u8("leftTier");
    fireGameEvent("forgeResultData", result);
}
