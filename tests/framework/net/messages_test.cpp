/*
 * Checks the reading of messages at the edges of their format, partly through a Lua test file.
 */
#include "framework/net/input_message.h"
#include "support/net/network_fixture.h"

namespace {

using Messages = NetworkTest;

TEST_F(Messages, ScriptsReadAndWriteThem)
{
    lua.runTestFile("tests/framework/net/messages_test.lua");
}

TEST_F(Messages, DoublesAreBiasedAndScaled)
{
    InputMessage message;
    // Each double is a count of decimals and a 32-bit number biased by 0x7fffffff. 0x80000063 less
    // the bias is 100, and two decimals make it 1.0; 0xffffffff wraps round to the lowest integer.
    message.setBuffer(hexBytes("02 63000080  03 ffffff7f  03 23faff7f  00 ffffffff"));
    for (const double expected : {1.0, 0.0, -1.5, -2147483648.0})
        EXPECT_DOUBLE_EQ(message.getDouble(), expected);
}

TEST_F(Messages, PeekingBytesStopsAtTheEnd)
{
    InputMessage message;
    message.setBuffer("abc");
    message.discard(1);
    EXPECT_EQ(message.peekBytes(100), (std::vector<uint8_t>{'b', 'c'}));
    EXPECT_TRUE(message.peekBytes(-1).empty());
    // Skips past the end, after which a peek must find nothing.
    message.skipBytes(50);
    EXPECT_TRUE(message.peekBytes(1).empty());
}

} // namespace
