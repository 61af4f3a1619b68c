/*
 * Tests the speech bubbles, labels and floating numbers that the map keeps: how messages join, how
 * long they stay and what removes them. The helpers say() and emit() put a new text on the map at
 * `here` and poll, after which bubbles() and numbers() read back what the map holds. Time is moved
 * by hand, so the tests can check the millisecond before and after a limit.
 */
#include "client/assets/message_mode.h"
#include "client/map/animated_text.h"
#include "client/map/static_text.h"
#include "framework/core/app_state.h"
#include "map_fixture.h"

namespace {

using Qvn::MessageMode;

class MapTextTest : public MapTest {
protected:
    // This switch shortens how long messages stay, so it is turned off before each test to give
    // the durations a known start.
    MapTextTest() { g_appState.optimize(false); }

    // Creates a new text for each message; joining it to an existing bubble is left to the map.
    void say(std::string_view name, std::string_view message, MessageMode mode = MessageMode::Say)
    {
        const auto text = std::make_shared<StaticText>();
        text->addMessage(name, mode, message);
        g_map.addStaticText(text, here);
        world.poll();
    }

    void emit(std::string_view text, uint8_t color = 180)
    {
        g_map.addAnimatedText(std::make_shared<AnimatedText>(text, color), here);
        world.poll();
    }

    // Works for both lists, as it needs only elements that point to something with getText().
    template<class List>
    static Texts textsOf(const List& list)
    {
        Texts texts;
        for (const auto& text : list)
            texts.push_back(text->getText());
        return texts;
    }
    static Texts bubbles() { return textsOf(g_map.getStaticTexts()); }
    static Texts numbers() { return textsOf(g_map.getAnimatedTexts()); }
};

TEST_F(MapTextTest, ABubbleCollectsOneSpeakerInOneMode)
{
    say("Ann", "hi");
    say("Bob", "psst", MessageMode::Whisper);
    say("Ann", "there");
    say("Ann", "HEY", MessageMode::Yell);
    say("Rat", "meep", MessageMode{44});
    // Ann's second message joins her first although Bob spoke in between, but her yell gets its
    // own bubble. Mode 44 shows the message without a line for the speaker.
    EXPECT_EQ(bubbles(), (Texts{"Ann says:\nhi\nthere", "Bob whispers:\npsst", "Ann yells:\nHEY", "meep"}));
    EXPECT_EQ(g_map.getStaticTexts().front()->getColor(), Color(239, 239, 0));
    EXPECT_EQ(g_map.getStaticTexts().back()->getColor(), Color(254, 101, 0));

    // A mode that is not known for speech is warned about, yet the message is still taken.
    EXPECT_EQ(lua.eval("StaticText.create():addMessage('Ann', 7, 'hi')"), "true");
    EXPECT_EQ(log.warnings(), Texts{"Unknown speak type: 7"});
}

TEST_F(MapTextTest, AMessageStaysForItsLength)
{
    // A character is worth 60 ms with a minimum of 3000: 20 characters would give 1200 and are
    // raised, 100 give 6000. Yelling doubles that, and the optimized state falls back to the
    // minimum.
    const std::tuple<size_t, MessageMode, bool, int> cases[] = {
        {20, MessageMode::Say, false, 3000},
        {100, MessageMode::Say, false, 6000},
        {100, MessageMode::Yell, false, 12000},
        {100, MessageMode::Say, true, 3000},
    };
    for (const auto& [length, mode, shortOfFrames, millis] : cases) {
        g_appState.optimize(shortOfFrames);
        say("Ann", std::string(length, 'a'), mode);
        world.advance(millis - 1, millis - 1);
        EXPECT_EQ(bubbles().size(), 1U) << millis;
        world.advance(1);
        EXPECT_EQ(bubbles().size(), 0U) << millis;
    }
}

TEST_F(MapTextTest, TheTwelfthMessagePushesTheOldestOut)
{
    say("Ann", "old");
    // Sets the old message's end 1000 ms before that of the others.
    world.advance(1000, 1000);
    for (int count = 0; count < 11; ++count)
        say("Ann", "a");
    // The old message's time runs out during this wait. It was already pushed out, so its expiry
    // must not take one of the eleven others with it.
    world.advance(2999, 1);
    EXPECT_EQ(bubbles(), Texts{"Ann says:\na\na\na\na\na\na\na\na\na\na\na"});
    world.advance(20);
    EXPECT_EQ(bubbles(), Texts{});
}

TEST_F(MapTextTest, AMessageSavesABubbleWhoseRemovalIsPending)
{
    say("Ann", "first");
    world.clock.advance(3000);
    // One poll lets the message expire but leaves the empty bubble on the map until the next. The
    // second message has to arrive between the two.
    g_dispatcher.poll();
    g_map.getStaticTexts().front()->addMessage("Ann", MessageMode::Say, "second");
    world.poll();
    EXPECT_EQ(bubbles(), Texts{"Ann says:\nsecond"});
}

TEST_F(MapTextTest, LabelsGoWithTheirPlaceAndSpeechStays)
{
    say("Ann", "hi");
    lua.run("function label(place) local t = StaticText.create() t:setText('sign') g_map.addStaticText(t, place) end");
    // Cleaning the tile takes the label at `here` but neither the speech there nor the label next
    // to it. That one goes when the map's centre moves away.
    lua.run("label(here) label(at(101, 100)) g_map.cleanTile(here)");
    world.poll();
    EXPECT_EQ(bubbles(), (Texts{"Ann says:\nhi", "sign"}));
    g_map.setCentralPosition({500, 500, 7});
    world.poll();
    EXPECT_EQ(bubbles(), Texts{"Ann says:\nhi"});

    g_map.cleanTexts();
    lua.run("label(here) g_map.cleanTile(here)");
    // With texts switched off, new ones are not kept at all, so both lists stay empty.
    g_appState.setDrawTexts(false);
    say("Ann", "hi");
    emit("1");
    EXPECT_EQ(bubbles(), Texts{});
    EXPECT_EQ(numbers(), Texts{});
}

TEST_F(MapTextTest, YoungNumbersOfOneColourAddUp)
{
    struct Case {
        std::string first;
        std::string second;
        std::string sum;
        int delay = 400;
        uint8_t color = 180;
    };
    // An empty sum means that both texts stay apart. Numbers join up to 400 ms after the first and
    // only in the same colour. A plus sign, a lone minus, an empty text, a number too large for 32
    // bits or a sum that would overflow them keeps them apart.
    const Case cases[] = {
        {"15", "27", "42"}, {"15", "-3", "12"}, {"15", "27", "", 401},   {"15", "27", "", 0, 30}, {"15", "+3", ""},
        {"15", "", ""},     {"-", "3", ""},     {"2147483647", "1", ""}, {"4294967296", "1", ""},
    };
    for (const Case& test : cases) {
        g_map.cleanTexts();
        emit(test.first);
        world.clock.advance(test.delay);
        emit(test.second, test.color);
        EXPECT_EQ(numbers(), (test.sum.empty() ? Texts{test.first, test.second} : Texts{test.sum}));
    }
}

TEST_F(MapTextTest, AnimatedTextsStackAndEndOnTime)
{
    std::vector<int> offsets;
    // The waits add up, so the four texts are born at 0, 100, 350 and 350 ms. "miss" is no number,
    // so they stack instead of adding up.
    for (const int delay : {0, 100, 250, 0}) {
        world.clock.advance(delay);
        emit("miss");
        offsets.push_back(g_map.getAnimatedTexts().back()->getOffset().y);
    }
    EXPECT_EQ(offsets, (std::vector{0, 7, 7, 12}));

    lua.set("text", g_map.getAnimatedTexts()[1]);
    // Colour 180 is 5 * 36, which is full red.
    EXPECT_EQ(lua.eval("text:getText(), text:getOffset(), text:getColor()"),
              "'miss', {x=0, y=7}, {a=255, b=0, g=0, r=255}");
    // 350 + 649 = 999 ms after the first text, which lasts 1000 and is the only one to go with the
    // next millisecond.
    world.advance(649);
    EXPECT_EQ(numbers().size(), 4U);
    world.advance(1);
    EXPECT_EQ(numbers().size(), 3U);
}

} // namespace
