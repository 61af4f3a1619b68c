/*
 * Reports house auction results to scripts and steps over two other messages without using their
 * content. House entries vary in length with their state, so skipping them means following their
 * layout.
 */
#include "client/protocol/readers.h"

#include "client/protocol/reading.h"

namespace {

void skipHouse(InputMessage& message)
{
    enum State : uint8_t { Auctioned = 0, Rented = 2, Transferring = 3, MovingOut = 4 };
    message.discard(5);
    const uint8_t state = message.getU8();
    if (state == Auctioned) {
        const auto [bidder, ownBid, unused] = readTuple<std::string, bool, uint8_t>(message);
        // Without a bidder nothing follows. Otherwise 20 bytes remain for the player's own bid and
        // 12 for another's.
        message.discard(bidder.empty() ? 0 : ownBid ? 20 : 12);
        return;
    }
    // State 1 and those above 4 end right after the state byte.
    if (state < Rented || state > MovingOut)
        return;

    const auto [owner, paidUntil, isOwn] = readTuple<std::string, uint32_t, bool>(message);
    message.discard(isOwn ? 2 : 0);
    if (state == Rented)
        return;
    message.discard(4);
    if (state == Transferring) {
        skipString(message);
        message.discard(9);
        message.discard(readFlag(message) ? 2 : 0);
    }
    message.discard(isOwn ? 1 : 0);
}

} // namespace

void parseHouseAuctionMessage(InputMessage& message)
{
    const auto [houseId, type, value] = readTuple<uint32_t, uint8_t, uint8_t>(message);
    // Type 1 with value 0 has one more byte, which replaces the value: 1, 0, 5 is reported as type
    // 1, value 5.
    fireGameEvent("onHouseAuctionMessage", houseId, type, type == 1 && value == 0 ? message.getU8() : value);
}

void skipOpcodeC6(InputMessage& message)
{
    message.discard(15);
    // The count is of 4-byte entries, so 3 skips 12 bytes.
    message.discard(message.getU16() * 4);
}

void skipOpcodeC7(InputMessage& message)
{
    for (int count = message.getU16(); count > 0; --count)
        skipHouse(message);
}
