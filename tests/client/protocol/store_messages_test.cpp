/*
 * Checks the store messages across protocol versions, from coin balances and purchase history to
 * categories and offer pages, by comparing Lua callbacks with expected text. Expected tables are
 * written as Lua and rendered through the session, so their fields may stand in any order and may
 * call helpers that a test defined beforehand. Offer pages have one layout up to 1290 and another
 * from 1291, where the page named 'Home' raises a callback of its own. Small builders assemble the
 * long messages and tables, so that a row shows just what differs.
 */
#include "support/client_protocol/reader_session.h"

#include <gtest/gtest.h>

namespace {

using enum Feature;

class StoreMessagesTest : public testing::Test, protected ReaderSession {
protected:
    Events products(const std::string& fields) { return {event("onParseStoreCreateProducts", "{" + fields + "}")}; }
};

std::string balance(int amount, int type)
{
    return "onResourcesBalanceChange(" + std::to_string(amount) + ", 0, " + std::to_string(type) + ")";
}

TEST_F(StoreMessagesTest, Balances)
{
    const Events coins{"onParseStoreGetCoin(4294967295, 8)"};
    // A leading 00 means that no balances follow. FourthCoinBalance has no effect on df at 1280;
    // at 1281 a third balance is sent, and the feature adds a fourth. The f2 message reports just
    // its first two balances, but the others must still be read.
    expectMessages({
        {1281, {}, "df 00", {}},
        {1280, {FourthCoinBalance}, "df 02 32:5 32:6", {balance(5, 90), balance(6, 91)}},
        {1281, {}, "df 01 32:5 32:6 32:7", {balance(5, 90), balance(6, 91), balance(7, 92)}},
        {1281,
         {FourthCoinBalance},
         "df 01 32:5 32:6 32:7 32:8",
         {balance(5, 90), balance(6, 91), balance(7, 92), balance(8, 93)}},
        {1290, {}, "f2 01", {}},
        {1291, {}, "f2 00", {}},
        {1291, {}, "f2 01 01 01 32:4294967295 32:8 32:9", coins},
        {1291, {FourthCoinBalance}, "f2 01 01 01 32:4294967295 32:8 32:9 32:10", coins},
    });
}

TEST_F(StoreMessagesTest, BalancesAreReadWithoutAPlayer)
{
    // The new protocol has no local player, as the assertion confirms. The message that raises
    // three events in the test above raises none here.
    select(1281);
    protocol = std::make_shared<KeepingProtocol>();
    ASSERT_EQ(protocol->getLocalPlayer(), nullptr);
    EXPECT_EQ(read("df 01 32:5 32:6 32:7"), Events{});
}

TEST_F(StoreMessagesTest, PurchasesAndHistory)
{
    const std::string oldEntry = " 01 32:3000000000 02 32:-250 'Gift'";
    const std::string oldList = "{{3000000000, 2, -250, 1, 'Gift'}})";
    // At 1290 the balances follow the text 'Done', yet their event comes first. Old history
    // entries have no coin type and report 1, and at 1096 the page numbers are reported as 0. At
    // 1291 an entry gains a leading 32-bit number and a closing byte, both dropped, and its coin
    // type 03.
    expectMessages({
        {1100, {}, "e0 03 'No'", {"onParseStoreError('No', 3)"}},
        {1300, {}, "ea 32:70000 'Nice'", {"onParseStoreOfferDescriptions(70000, 'Nice')"}},
        {1290, {}, "fe 00 'Done' 32:5 32:6", {"onParseStoreGetCoin(5, 6)", "onParseStoreGetPurchaseStatus('Done')"}},
        {1291, {}, "fe 00 'Done'", {"onParseStoreGetPurchaseStatus('Done')"}},
        {1096, {}, "fd 16:4 01" + oldEntry, {"onParseStoreGetHistory(0, 0, " + oldList}},
        {1097, {}, "fd 32:4 32:5" + oldEntry, {"onParseStoreGetHistory(4, 5, " + oldList}},
        {1290, {}, "fd 32:4 32:5" + oldEntry, {"onParseStoreGetHistory(4, 5, " + oldList}},
        {1291,
         {},
         "fd 32:4 32:5 01 32:9 32:3000000000 02 32:-250 03 'Gift' 09",
         {"onParseStoreGetHistory(4, 5, {{3000000000, 2, -250, 3, 'Gift'}})"}},
    });
}

TEST_F(StoreMessagesTest, CategoryLayouts)
{
    const auto listed = [this](const std::string& state) {
        return event("onParseStoreGetCategories", "{{name='A', icons={'i', 'j'}, subCategories={}, " + state + "}}");
    };
    const std::string plain = listed("state=0");
    // Balances lead the list at 1100 and are gone at 1101. StoreOfferStates adds the state byte
    // before the icon count, and the description 'About', which is never reported, is no longer
    // sent at 1291. The 1332 message ends with two more bytes that leave the result unchanged.
    expectMessages({
        {1100, {}, "fb 01 32:5 32:6 16:1 'A' 'About' 02 'i' 'j' ''", {balance(5, 90), balance(6, 91), plain}},
        {1101, {}, "fb 16:1 'A' 'About' 02 'i' 'j' ''", {plain}},
        {1290, {StoreOfferStates}, "fb 16:1 'A' 'About' 03 02 'i' 'j' ''", {listed("state=3")}},
        {1291, {StoreOfferStates}, "fb 16:1 'A' 03 02 'i' 'j' ''", {listed("state=3")}},
        {1331, {}, "fb 16:1 'A' 02 'i' 'j' ''", {plain}},
        {1332, {}, "fb 16:1 'A' 02 'i' 'j' '' 01 01", {plain}},
    });
}

TEST_F(StoreMessagesTest, ChildrenFollowTheFirstTopCategoryOfTheirParentsName)
{
    lua.run("function top(name, ...) return {name=name, state=0, icons={}, subCategories={...}} end "
            "function child(name) return {name=name, parent='A', state=0, icons={}, subCategories={}} end");
    // B is attached to A although it arrives first, and C goes to the first A rather than the
    // second one just before it. Children are listed twice, inside their parent and again right
    // after it. Grandchild and Orphan vanish because their parents are not top categories.
    expectMessages({
        {1291,
         {},
         "fb 16:7  'B' 00 'A'  'A' 00 ''  'Grandchild' 00 'B'  'D' 00 ''  'Orphan' 00 'X'  'A' 00 ''  'C' 00 'A'",
         {event("onParseStoreGetCategories",
                "{top('A', child('B'), child('C')), child('B'), child('C'), top('D'), top('A')}")}},
    });
}

TEST_F(StoreMessagesTest, OffersOfTheFirstLayout)
{
    const std::string head = " 16:1 32:70000 'Boost' 'Fast' 32:250 ";
    const std::string tail = " 02 'i' 'j' 16:1 'Sub' 'Part' 01 'k' 'Boost'";
    const auto page = [this](const std::string& pageFields, const std::string& offerFields) {
        return products(pageFields +
                        ", redirectId=0, menuFilter={}, disableReasons={}, offers={{id=70000, name='Boost', "
                        "description='Fast', price=250, type=0, icon='j', tryOnType=0, collection=0, "
                        "popularityScore=0, productsCapacity=0, subOffers={{id=0, count=0, price=0, coinType=0, "
                        "disabled=false, state=0, name='Sub', description='Part', icons={'k'}, parent='Boost'}}, " +
                        offerFields + "}}");
    };
    const std::string noSale = "stateNewUntil=0, basePrice=0, ";
    const std::string named = "categoryName='A'";
    // State 02 brings an end time and a base price only in the row that has both 1097 and
    // StoreOfferStates; the reason text 'Owned' appears there too. A disabled byte of 01 counts as
    // disabled but 02 does not. Of the two icons, the offer reports the last. The extra fields of
    // 'Home' and 'Search' are defaults, as this layout sends nothing for them.
    expectMessages({
        {1097,
         {StoreOfferStates},
         "fc 'A'" + head + "02 32:80000 32:300 01 'Owned'" + tail,
         page(named, "state=2, stateNewUntil=80000, basePrice=300, disabled=true, reasonIdDisable='Owned'")},
        {1096, {StoreOfferStates}, "fc 'A'" + head + "02 02" + tail, page(named, noSale + "state=2, disabled=false")},
        {1097,
         {},
         "fc 'A'" + head + "02 01" + tail,
         page(named, noSale + "state=2, disabled=true, reasonIdDisable=''")},
        {1290,
         {StoreOfferStates},
         "fc 'Home'" + head + "01 00" + tail,
         page("categoryName='Home', banners={}, bannerDelay=0", noSale + "state=1, disabled=false")},
        {1290,
         {},
         "fc 'Search'" + head + "00 00" + tail,
         page("categoryName='Search', tooManyResults=false", noSale + "state=0, disabled=false")},
    });
}

TEST_F(StoreMessagesTest, OffersOfTheSecondLayout)
{
    // The first sub-offer is disabled and on sale, so it carries reasons, an end time and a base
    // price. The second has 02 as its disabled byte and state 1, so nothing stands between the
    // two. The 09 bytes are read and dropped, and of the two products at the end only their number
    // is reported.
    const auto message = [](const std::string& reasons, const std::string& disabled, const std::string& collection) {
        return "fc 'home' 32:70000 09 01 'New' 16:2 09 09 " + reasons +
               " 16:1 'Boost' 02  32:71000 16:300 32:250 01 01 " + disabled +
               " 02 32:80000 32:400  32:5 16:6 32:7 00 02 01  00 'i' 03 " + collection +
               " 16:500 32:90000 01 16:2 'a' 01 16:1 'b' 02 16:2";
    };
    const auto page = [this](const std::string& reasons, const std::string& offerFields, const std::string& reason,
                             const std::string& subFields) {
        return products("categoryName='home', redirectId=70000, menuFilter={'New'}, disableReasons=" + reasons +
                        ", offers={{name='Boost', type=0, icon='i', tryOnType=3, popularityScore=500, "
                        "stateNewUntil=90000, productsCapacity=2, " +
                        offerFields +
                        ", subOffers={{id=71000, count=300, price=250, coinType=1, disabled=true, disabledReason=0, "
                        "state=2, validUntil=80000, basePrice=400, reasonIdDisable=" +
                        reason + subFields + "}, {id=5, count=6, price=7, coinType=0, disabled=false, state=1" +
                        subFields + "}}}}");
    };
    const std::string oldOffer = "collection=0, description='', id=0, price=0, state=0, basePrice=0, disabled=false";
    const std::string oldSub = ", name='', description='', icons={}, parent=''";
    const std::string threeReasons = "03 16:7 16:8 16:900";
    // Reasons are texts up to 1299 and reported as 0; from 1300 they are numbers, and the last,
    // 900, is reported. At 1310 the page gains a list of reason texts, and the tables drop the old
    // default fields. The collection is a text reported as 0 until 1311 sends it as a number.
    expectMessages({
        {1291, {}, message("", "02 'x' 'y'", "'Set'"), page("{}", oldOffer, "0", oldSub)},
        {1299, {}, message("", "02 'x' 'y'", "'Set'"), page("{}", oldOffer, "0", oldSub)},
        {1300, {}, message("", threeReasons, "'Set'"), page("{}", oldOffer, "900", oldSub)},
        {1309, {}, message("", "00", "'Set'"), page("{}", oldOffer, "0", oldSub)},
        {1310,
         {},
         message("16:1 'Owned'", threeReasons, "'Set'"),
         page("{'Owned'}", "collection=0, configurable=true", "900", "")},
        {1311,
         {},
         message("16:1 'Owned'", threeReasons, "16:600"),
         page("{'Owned'}", "collection=600, configurable=true", "900", "")},
    });
}

TEST_F(StoreMessagesTest, OfferTypesOfASearch)
{
    const auto offer = [this](const std::string& picture, const std::string& fields) {
        return MessageCase{
            1311,
            {},
            "fc 'Search' 32:0 00 00 16:0 16:0 16:1 'A' 00 " + picture + " 00 16:0 16:0 32:0 02 16:0 01",
            products("categoryName='Search', redirectId=0, menuFilter={}, disableReasons={}, tooManyResults=true, "
                     "offers={{name='A', subOffers={}, tryOnType=0, collection=0, popularityScore=0, stateNewUntil=0, "
                     "configurable=false, productsCapacity=0, " +
                     fields + "}}")};
    };
    const std::string colors = ", outfitHead=5, outfitBody=6, outfitLegs=7, outfitFeet=8";
    // The type byte decides what follows it: one id for 1 and 3, an id with four colors for 2, and
    // a sex with two ids and four colors for 4. Type 5 has nothing, so the next field follows at
    // once.
    expectMessages({
        offer("01 16:300", "type=1, mountId=300"),
        offer("02 16:300 05 06 07 08", "type=2, outfitId=300" + colors),
        offer("03 16:300", "type=3, itemId=300"),
        offer("04 01 16:300 16:301 05 06 07 08", "type=4, sex=1, maleOutfitId=300, femaleOutfitId=301" + colors),
        offer("05", "type=5"),
    });
}

TEST_F(StoreMessagesTest, HomePage)
{
    // Unlike the other pages of this layout, an offer here has no list of sub-offers, and 303 is a
    // bare number with no products after it.
    const auto home = [this](uint16_t version, const std::string& middle, const std::string& fields) {
        return MessageCase{
            version,
            {},
            "fc 'Home' 32:70000 00 00 16:0 16:1 'A' 02 32:71000 16:300 32:250 03 " + middle +
                " 05 16:301 16:302 32:80000 06 16:303  01 'b.png' 07 32:90000 08 09  8:10",
            {event("onParseStoreCreateHome",
                   "{categoryName='Home', redirectId=70000, menuFilter={}, disableReasons={}, bannerDelay=10, "
                   "banners={{image='b.png', bannerType=7, offerId=90000, unknownByte1=8, unknownByte2=9}}, "
                   "offers={{name='A', unknownByte=2, id=71000, unknownU16=300, price=250, coinType=3, unknownByte2=4, "
                   "tryOnType=5, collection=301, popularityScore=302, stateNewUntil=80000, userConfiguration=6, "
                   "productsCapacity=303, " +
                       fields + "}}}")}};
    };
    // A first byte of 01 adds a 09 and the reason, a text reported as index 0 at 1299 and a number
    // at 1300; 00 and 02 add nothing. Types also differ from those of a search: 2 stores its id as
    // sexId and nests the colors in outfit, and 4 reads nothing more.
    expectMessages({
        home(1291, "00 04 00 'i'", "disabledReasonIndex=0, type=0, icon='i'"),
        home(1299, "01 09 'Owned' 04 01 16:400", "disabledReasonIndex=0, type=1, mountClientId=400"),
        home(1300, "01 09 16:500 04 03 16:400", "disabledReasonIndex=500, type=3, itemType=400"),
        home(1300, "02 04 02 16:400 01 02 03 04",
             "disabledReasonIndex=0, type=2, sexId=400, outfit={lookHead=1, lookBody=2, lookLegs=3, lookFeet=4}"),
        home(1300, "00 04 04", "disabledReasonIndex=0, type=4"),
    });
}

} // namespace
