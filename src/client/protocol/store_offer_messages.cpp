#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/protocol/wire_record.h"

namespace {

enum OfferType : uint8_t { IconOffer, MountOffer, OutfitOffer, ItemOffer, TwoOutfitsOffer };
constexpr uint8_t saleState = 2;

/// Before this the tables keep the keys of the first layout, whichever layout the message has.
bool hasShortOfferTables()
{
    return clientVersion() >= 1310;
}

/// Older servers send the reason as a text, which is dropped.
uint16_t readDisableReason(InputMessage& message)
{
    if (clientVersion() >= 1300)
        return message.getU16();
    skipString(message);
    return 0;
}

WireRecord readFirstLayoutSubOffer(InputMessage& message)
{
    return WireRecord(message)
        .zero("id", "count", "price", "coinType", "state")
        .set("disabled", false)
        .text("name", "description")
        .list("icons", message.getU8(), &InputMessage::getString)
        .text("parent");
}

WireRecord readFirstLayoutOffer(InputMessage& message)
{
    const bool hasStates = hasFeature(Feature::StoreOfferStates);
    WireRecord offer(message);
    offer.zero("type", "tryOnType", "collection", "popularityScore", "productsCapacity");
    offer.u32("id").text("name", "description").u32("price");

    const uint8_t state = message.getU8();
    offer.set("state", state);
    for (const char* key : {"stateNewUntil", "basePrice"})
        offer.set(key, readFieldIf<uint32_t>(message, state == saleState && hasStates && clientVersion() >= 1097));

    const bool disabled = readIsOne(message);
    offer.set("disabled", disabled);
    if (disabled)
        offer.set("reasonIdDisable", readFieldIf<std::string>(message, hasStates));

    const auto icons = readList(message, message.getU8(), &InputMessage::getString);
    offer.set("icon", icons.empty() ? std::string() : icons.back());
    return offer.list("subOffers", message.getU16(), readFirstLayoutSubOffer);
}

WireRecord readSubOffer(InputMessage& message)
{
    WireRecord offer(message);
    if (!hasShortOfferTables())
        offer.emptyText("name", "description", "parent").emptyList("icons");
    offer.u32("id").u16("count").u32("price").u8("coinType");

    const bool disabled = readIsOne(message);
    offer.set("disabled", disabled);
    if (disabled) {
        const auto reasons = readList(message, message.getU8(), readDisableReason);
        offer.zero("disabledReason").set("reasonIdDisable", reasons.empty() ? 0 : reasons.back());
    }

    const uint8_t state = message.getU8();
    offer.set("state", state);
    if (state == saleState)
        offer.u32("validUntil", "basePrice");
    return offer;
}

void readOfferPicture(InputMessage& message, WireRecord& offer)
{
    const uint8_t type = message.getU8();
    offer.set("type", type);
    switch (type) {
    case IconOffer: offer.text("icon"); return;
    case MountOffer: offer.u16("mountId"); return;
    case ItemOffer: offer.u16("itemId"); return;
    case OutfitOffer: offer.u16("outfitId"); break;
    case TwoOutfitsOffer: offer.u8("sex").u16("maleOutfitId", "femaleOutfitId"); break;
    default: return;
    }
    offer.u8("outfitHead", "outfitBody", "outfitLegs", "outfitFeet");
}

WireRecord readOffer(InputMessage& message)
{
    WireRecord offer(message);
    offer.text("name").list("subOffers", message.getU8(), readSubOffer);
    readOfferPicture(message, offer);
    offer.u8("tryOnType");
    if (clientVersion() > 1310) {
        offer.u16("collection");
    } else {
        skipString(message);
        offer.zero("collection");
    }
    offer.u16("popularityScore").u32("stateNewUntil");

    const bool configurable = readIsOne(message);
    if (hasShortOfferTables())
        offer.set("configurable", configurable);
    else
        offer.emptyText("description").zero("id", "price", "state", "basePrice").set("disabled", false);

    const auto products = readList(message, message.getU16(), readTuple<std::string, uint8_t, uint16_t>);
    return offer.set("productsCapacity", products.size());
}

WireRecord readHomeOffer(InputMessage& message)
{
    WireRecord offer(message);
    offer.text("name").u8("unknownByte").u32("id").u16("unknownU16").u32("price").u8("coinType");
    if (readIsOne(message))
        offer.skip(1).set("disabledReasonIndex", readDisableReason(message));
    else
        offer.zero("disabledReasonIndex");
    offer.u8("unknownByte2");

    const uint8_t type = message.getU8();
    offer.set("type", type);
    switch (type) {
    case IconOffer: offer.text("icon"); break;
    case MountOffer: offer.u16("mountClientId"); break;
    case ItemOffer: offer.u16("itemType"); break;
    case OutfitOffer:
        offer.u16("sexId").set("outfit", WireRecord(message).u8("lookHead", "lookBody", "lookLegs", "lookFeet"));
        break;
    default: break;
    }
    offer.u8("tryOnType").u16("collection", "popularityScore").u32("stateNewUntil");
    return offer.u8("userConfiguration").u16("productsCapacity");
}

WireRecord readBanner(InputMessage& message)
{
    return WireRecord(message).text("image").u8("bannerType").u32("offerId").u8("unknownByte1", "unknownByte2");
}

} // namespace

void parseStoreOffers(InputMessage& message)
{
    const bool second = hasSecondStoreLayout();
    const std::string category = message.getString();
    WireRecord page(message);
    page.set("categoryName", category);
    if (second) {
        page.u32("redirectId").skip(1).list("menuFilter", message.getU8(), &InputMessage::getString);
        skipString(message);
    } else {
        page.zero("redirectId").emptyList("menuFilter");
    }
    page.list("disableReasons", readFieldIf<uint16_t>(message, clientVersion() >= 1310), &InputMessage::getString);

    const bool home = category == "Home";
    page.list("offers", message.getU16(), !second ? readFirstLayoutOffer : home ? readHomeOffer : readOffer);
    if (home) {
        page.list("banners", readFieldIf<uint8_t>(message, second), readBanner);
        page.set("bannerDelay", readFieldIf<uint8_t>(message, second));
    } else if (category == "Search") {
        page.set("tooManyResults", second && readIsOne(message));
    }
    fireGameEvent(home && second ? "onParseStoreCreateHome" : "onParseStoreCreateProducts", page);
}
