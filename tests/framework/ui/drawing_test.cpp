/*
 * Builds widgets from style text, draws them and checks where each colour lands in the picture.
 * The first five tests go through drawn(), which empties the root widget, loads one widget at a
 * fixed place and gives the bounds of the wanted colours as text, so that a table of keys and
 * expected strings makes a test. The images are flat colours made by the fixture's constructor,
 * which keeps the bounds exact. The QR code and particle tests load widgets of their own, and the
 * last test lays out a whole window with a real font.
 */
#include "framework/graphics/image/image.h"
#include "framework/graphics/particles/particle_manager.h"
#include "support/ui/ui_fixture.h"

namespace {

class DrawingTest : public UiRenderTest {
protected:
    DrawingTest()
    {
        files.add("quarters.png", encodePng(*makeQuarteredImage({20, 20})));
        files.add("dot.png", encodePng(*makeImage({16, 16}, Color::red)));

        // Red corners, green edges and a blue centre, 4 pixels each.
        const ImagePtr frame = makeImage({12, 12}, Color::red);
        // The order matters: the two green strips cross in the middle, and the blue square goes on
        // last to cover the crossing. Only the four corners stay red.
        frame->blit({4, 0}, *makeImage({4, 12}, Color::green));
        frame->blit({0, 4}, *makeImage({12, 4}, Color::green));
        frame->blit({4, 4}, *makeImage({4, 4}, Color::blue));
        files.add("frame.png", encodePng(*frame));
    }

    /// Draws one widget at "100 100 40 20" and gives the bounds of each colour, "-" for one that is missing.
    std::string drawn(std::string_view keys, std::initializer_list<Color> colors)
    {
        // Widgets of an earlier case would otherwise still be drawn and widen the bounds.
        g_ui.getRootWidget()->destroyChildren();
        std::string text = "UIWidget\n  rect: 100 100 40 20\n  ";
        // A semicolon starts a new line indented as a key of the widget. Spaces after it indent
        // further, so ";UIWidget;  size: 30 10" gives a child and then a key of that child.
        for (const char c : keys)
            text += c == ';' ? "\n  " : std::string(1, c);
        load(text);

        const Shot frame = shot();
        std::string bounds;
        for (const Color color : colors) {
            // Bounds take in all pixels of a colour, so two separate patches give one rectangle
            // around both. With no colours asked for, the result is empty and the call serves only
            // to load the widget.
            const Rect found = frame.boundsOf(color);
            bounds += (bounds.empty() ? "" : " | ") + (found.isValid() ? stdext::to_string(found) : "-");
        }
        return bounds;
    }

    // Each case pairs the keys with the bounds of red, then of green, as "x y width height | x y
    // width height".
    void checkRedAndGreen(std::initializer_list<std::pair<const char*, const char*>> cases)
    {
        for (const auto& [keys, expected] : cases)
            EXPECT_EQ(drawn(keys, {Color::red, Color::green}), expected) << keys;
    }
};

TEST_F(DrawingTest, BackgroundBorderAndIconTakeTheirPlaces)
{
    // Offsets and rects count from the widget's corner. The top border gives way to the right one:
    // 40 - 3 = 37 pixels wide, with the right one from 137. The 16-pixel icon is centred at 100 +
    // (40 - 16) / 2 = 112. Clipped to 8 by 4 and aligned bottom right it starts at 140 - 8 + 1 =
    // 133 and 120 - 4 - 1 = 115. In the last case the background is drawn late enough to hide the
    // icon.
    checkRedAndGreen({
        {"background: #ff0000;background-offset: 4 4", "104 104 40 20 | -"},
        {"background: #ff0000;background-rect: 4 4 10 10", "104 104 10 10 | -"},
        {"border-width-top: 2;border-color-top: #ff0000;border-width-right: 3;border-color-right: #00ff00",
         "100 100 37 2 | 137 100 3 20"},
        {"icon: dot", "112 102 16 16 | -"},
        {"icon: dot;icon-align: bottomright;icon-offset: 1 -1;icon-clip: 0 0 8 4", "133 115 8 4 | -"},
        {"icon: dot;icon-rect: 2 3 5 6", "102 103 5 6 | -"},
        {"icon: dot;background: #00ff00;background-draw-order: 9", "- | 100 100 40 20"},
    });
}

TEST_F(DrawingTest, ImagesAreStretchedTiledCroppedOrSliced)
{
    // Repeated, the 20-pixel image lies at 100 and at 120; its red quarters cover 100 to 110 and
    // 120 to 130, so their bounds are 30 wide. With a fixed ratio, the 12 by 4 area shows the
    // middle four rows of the frame, which have no red corners. The image colour multiplies: cyan
    // turns red to black and leaves green as it is. An image that cannot be decoded draws nothing.
    checkRedAndGreen({
        {"image-source: quarters", "100 100 20 10 | 120 100 20 10"},
        {"image-source: quarters;image-repeated: true", "100 100 30 10 | 110 100 30 10"},
        {"image-source: quarters;image-clip: 10 0 10 10;image-rect: 5 5 8 8", "- | 105 105 8 8"},
        {"image-source: frame;image-fixed-ratio: true;image-size: 12 4", "- | 100 100 12 4"},
        {"image-auto-resize: true;image-source: dot", "100 100 16 16 | -"},
        {"image-source: quarters;image-color: #00ffff", "- | 120 100 20 10"},
        {"image-source: "
         "base64:iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC",
         "100 100 40 20 | -"},
        {"image-source: base64:???", "- | -"},
    });
    // Sliced, the corners keep their 4 pixels and the centre takes the rest: 40 - 8 = 32 by 20 - 8
    // = 12.
    EXPECT_EQ(drawn("image-source: frame;image-border: 4", {Color::blue}), "104 104 32 12");
    // The widget from the line above is still loaded. Its four corners must be unstretched, 16
    // pixels each.
    EXPECT_EQ(shot().count(Color::red), 4 * 16);
}

TEST_F(DrawingTest, TextIsAlignedScaledAndColoured)
{
    // A letter of the test font is 10 by 12, so "ab" is centred at 100 + (40 - 20) / 2 = 110 and
    // 100 + (20 - 12) / 2 = 104. At scale 2 the "a" would cover 20 by 24 from the corner; the
    // border takes the first column and row and the widget's last row, which leaves 19 by 18. A
    // later setColor() does not change a letter that has its own colour.
    checkRedAndGreen({
        {"color: #ff0000;text: ab", "110 104 20 12 | -"},
        {"color: #ff0000;text: ab;text-align: topleft;text-offset: 3 1", "103 101 20 12 | -"},
        {"color: #ff0000;text: a;text-align: topleft;font-scale: 2;border: 1 #00ff00", "101 101 19 18 | 100 100 40 20"},
        {"@onSetup: self:setColoredText('a{b,#00ff00}') self:setColor('#ff0000')", "110 104 10 12 | 120 104 10 12"},
    });
}

TEST_F(DrawingTest, ChildrenAreClippedCulledAndTurnedWithTheirParent)
{
    // The child is 30 by 10 at the parent's top left, inside its padding, and moved right by the
    // margin.
    const auto withChild = [](std::string_view keys, int left) {
        return fmt::format("{};UIWidget;  background: #ff0000;  size: 30 10;  anchors.top: parent.top;"
                           "  anchors.left: parent.left;  margin-left: {}",
                           keys, left);
    };
    // A child may stick out of its parent without clipping, but one that lies wholly outside is
    // not drawn unless overflow is visible. Clipping goes by the padded area: 122 to 138 leaves 16
    // pixels, and padding wider than the parent leaves none. The half turn goes around 119 109, so
    // the child's span from 100 to 130 becomes 108 to 138.
    const std::pair<std::string, const char*> cases[] = {
        {withChild("", 20), "120 100 30 10"},
        {withChild("clipping: true;padding: 2", 20), "122 102 16 10"},
        {withChild("clipping: true;padding-right: 50", 0), "-"},
        {withChild("", 40), "-"},
        {withChild("overflow: visible", 40), "140 100 30 10"},
        {withChild("opacity: 0.003", 0), "-"},
        {withChild("rotation: 180", 0), "108 108 30 10"},
    };
    for (const auto& [keys, expected] : cases)
        EXPECT_EQ(drawn(keys, {Color::red}), expected) << keys;
}

TEST_F(DrawingTest, TheSmallestOpacityOnTheWayDownApplies)
{
    drawn("opacity: 0.8;UIWidget;  rect: 100 100 5 5;  background: #ff0000;  opacity: 0.5;"
          "UIWidget;  rect: 110 100 5 5;  background: #ff0000",
          {});
    // Kept for the comparison below, since the next drawn() destroys these widgets.
    const Shot frame = shot();
    EXPECT_LT(frame.at(101, 101).r, frame.at(111, 101).r);
    drawn("opacity: 0.5;background: #ff0000", {});
    // This tells the smallest opacity from the product: the first child must look like 0.5 on its
    // own, where 0.8 * 0.5 would give 0.4.
    EXPECT_TRUE(isNear(frame.at(101, 101), shot().at(101, 101)));
}

TEST_F(DrawingTest, AQrCodeSizesAWidgetThatHasNoSize)
{
    load("UIQrCode\n  id: qr\n  code: abc");
    // The steps build on each other. "abc" makes 21 modules, and the border counts twice: 21 + 2 *
    // 1 = 23. A border given to setCode() changes the image, 21 + 2 * 4 = 29, but not the widget's
    // own border. The width follows the image only once auto resize is on. A negative border
    // counts as none. An empty code, or one too long for any QR code, leaves no image and the last
    // width.
    const std::pair<const char*, const char*> steps[] = {
        {"", "23, 23, 1"},
        {"qr:setCode('abc', 4)", "23, 29, 1"},
        {"qr:setImageAutoResize(true) qr:setCodeBorder(2)", "25, 25, 2"},
        {"qr:setCode('abc', -5)", "21, 21, 2"},
        {"qr:setCode('')", "21, 0, 2"},
        {"qr:setCode('abc') qr:setCode(('x'):rep(5000))", "21, 0, 2"},
    };
    for (const auto& [code, expected] : steps) {
        lua.run(code);
        EXPECT_EQ(lua.eval("qr:getWidth(), qr:getImageTextureWidth(), qr:getCodeBorder()"), expected) << code;
    }
    // One error for all six steps, although two of them leave the widget without an image.
    EXPECT_EQ(log.errors().size(), 1);
}

TEST_F(DrawingTest, ParticlesShowAroundTheReferencePointUntilTheirWidgetIsDestroyed)
{
    files.add("fx.qvps", "Particle\n  name: dot\n  position-radius: 0\n  velocity: 0\n  acceleration: 0\n"
                         "  duration: 100\n  size: 8 8\n  colors: #ff0000\n  colors-stops: 0\n"
                         "Effect\n  name: fx\n  System\n    Emitter\n      particle-type: dot\n      burst-count: 1\n");
    ASSERT_TRUE(g_particles.importParticle("/fx"));
    // The 8 by 8 particle lies around its point: without a reference, around 119 109. At 0.5 1 the
    // point is 120 120, and the widget's bottom cuts off the lower half. At 0 0 the point is the
    // widget's corner, not the padded one: of the span from 96 to 104, the padding leaves 101 to
    // 104.
    const std::pair<const char*, const char*> cases[] = {
        {"padding: 0", "115 105 8 8"},
        {"reference-pos: 0.5 1", "116 116 8 4"},
        {"reference-pos: 0 0\n  padding: 1", "101 101 3 3"},
    };
    for (const auto& [keys, expected] : cases) {
        const UIWidgetPtr widget = load(fmt::format("UIParticles\n  rect: 100 100 40 20\n  effect: fx\n  {}", keys));
        // The emitter needs time to pass before the poll, or there is no particle to draw.
        clock.advanceMicros(100'000);
        g_particles.poll();
        EXPECT_EQ(stdext::to_string(shot().boundsOf(Color::red)), expected) << keys;
        widget->destroy();
        EXPECT_TRUE(g_particles.getRunningEffects().empty());
    }

    lua.run("p = UIParticles.create() p:addEffect('fx') p:addEffect('fx')");
    EXPECT_EQ(g_particles.getRunningEffects().size(), 2);
    // The old effects go even when the new name is not known.
    lua.run("p:setEffect('unknown')");
    EXPECT_TRUE(g_particles.getRunningEffects().empty());
    g_particles.terminate();
}

TEST_F(DrawingTest, AWindowFromAFileHasItsRectsAndItsLooks)
{
    // The test needs this font installed on the system.
    files.add("sans.ttf", readRealFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    load(R"(
        &paper: #303848
        Text < UIWidget
          ttf-font: /sans.ttf
          ttf-font-size: 13
        Button < Text
          width: 80
          background: #506080
          border: 1 #ffffff
          $hover:
            background: #ff8000
        Slot < UIWidget
          background: #202020
          icon: quarters
          $alternate:
            background: #606060

        UIWidget
          id: window
          size: 300 220
          anchors.centerIn: parent
          image-source: frame
          image-border: 4
          padding: 10
          Text
            id: story
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: 70
            background: $paper
            text-align: topleft
            text-wrap: true
            events: text-click
            @onSetup: self:setColoredText('You see {a rusty sword, #ffff00} lying beside the road that leads to [text-event]the old mill[/text-event], and {it is yours, #80ff80} for the taking.')
          UIWidget
            id: bag
            anchors.top: prev.bottom
            anchors.left: parent.left
            margin-top: 11
            width: 110
            layout:
              type: grid
              cell-size: 32 32
              cell-spacing: 4
              flow: true
              fit-children: true
            Slot
            Slot
            Slot
            Slot
              id: fourth
          UIWidget
            id: buttons
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 24
            layout:
              type: horizontalBox
              spacing: 6
              fit-children: true
            Button
              id: take
              text: Take
            Button
              id: leave
              text: Leave
          UIQrCode
            id: code
            size: 69 69
            anchors.top: bag.top
            anchors.right: parent.right
            code: korvu
          UITextEdit
            id: name
            size: 104 24
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            padding: 4
            background: #101820
            ttf-font: /sans.ttf
            ttf-font-size: 13
            text: Sir Gawain
            selection: 4 10
            selection-background-color: #2060c0
    )");
    // The root is 400 by 300, so the window starts at (400 - 300) / 2 = 50 and (300 - 220) / 2 =
    // 40.
    EXPECT_EQ(rectOf("window"), "50 40 300 220");
    EXPECT_EQ(rectOf("story"), "60 50 280 70");
    // Three cells fit in 110 pixels, 3 * 32 + 2 * 4 = 104, so the fourth slot starts a second row
    // and the height becomes 2 * 32 + 4 = 68. The bottom anchor is the story's last row, 119, and
    // 119 + 11 = 130.
    EXPECT_EQ(rectOf("bag"), "60 130 110 68");
    EXPECT_EQ(rectOf("fourth"), "60 166 32 32");
    // The box grows to 2 * 80 + 6 = 166 pixels and its right edge stays at 340, so it starts at
    // 174.
    EXPECT_EQ(rectOf("take"), "174 226 80 24");
    EXPECT_EQ(rectOf("leave"), "260 226 80 24");
    EXPECT_EQ(rectOf("code"), "271 130 69 69");
    EXPECT_EQ(rectOf("name"), "60 226 104 24");

    // Over the second button only: the hover colour must fill that one alone, inside its border.
    moveMouse({270, 230});
    const Shot frame = shot();
    EXPECT_EQ(stdext::to_string(frame.boundsOf({255, 128, 0})), "261 227 78 22");
    EXPECT_EQ(stdext::to_string(frame.boundsOf({48, 56, 72})), "60 50 280 70");
    // The slot's corner, clear of the icon. The first slot has the alternate look and the fourth
    // has not.
    EXPECT_EQ(frame.at(61, 131), Rgba(96, 96, 96));
    EXPECT_EQ(frame.at(61, 167), Rgba(32, 32, 32));
    EXPECT_EQ(stdext::to_string(frame.boundsOf({16, 24, 32})), "60 226 104 24");
    // Only roughly placed, since the exact edges depend on the widths of the font's letters.
    EXPECT_TRUE(Rect(80, 230, 60, 16).contains(frame.boundsOf({32, 96, 192})));
    // The quiet zone and the rings of a finder pattern, at three pixels to a module.
    for (const auto& [module, color] :
         {std::pair(0, Color::white), {1, Color::black}, {2, Color::white}, {3, Color::black}})
        EXPECT_EQ(frame.at(272 + 3 * module, 131 + 3 * module), color) << module;
    EXPECT_EQ(frame.at(50, 40), Color::red);
    EXPECT_EQ(frame.at(200, 259), Color::green);
    EXPECT_EQ(log.errors(), std::vector<std::string>());
    // For a person to look at; no check reads it.
    frame.savePng(testing::TempDir() + "korvu_window.png");
}

} // namespace
