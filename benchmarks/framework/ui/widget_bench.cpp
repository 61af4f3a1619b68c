/*
 * Times layouts, drawing, coloured text and typing, and measures the bytes of a widget and the
 * widgets that outlive their destruction. fillAndEmpty and colourText return a function that holds
 * its input size, so one body serves both sides of a growth row. Each timed function builds its
 * session before its loop, which keeps the setup out of the figure. Rows named like "against
 * 1,000" are recognised by that wording and run with other allocator settings, so renaming one can
 * change its result.
 */
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/image/image.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/ui/editor/text_edit.h"
#include "framework/ui/layout/anchor_layout.h"
#include "framework/ui/layout/box_layout.h"
#include "support/comparison.h"
#include "support/ui/ui_fixture.h"

namespace {

// Ten times the children should take about ten times as long. The bar of 20 leaves room for noise,
// while quadratic work would come near 100.
template<class Layout>
bench::Comparison::Side fillAndEmpty(int count)
{
    return [count](benchmark::State& state) {
        UiSession ui;
        const UIWidgetPtr list = ui.load("UIWidget\n  rect: 0 0 100 100");
        const auto layout = std::make_shared<Layout>(list);
        list->setLayout(layout);
        for ([[maybe_unused]] auto _ : state) {
            // Layout is held back while children are added, so that the one update below places
            // them all.
            layout->disableUpdates();
            for (int i = 0; i < count; ++i) {
                const auto child = std::make_shared<UIWidget>();
                child->resize(10, 10);
                list->addChild(child);
                // Each child hangs from the bottom of the one before it, so the last depends on
                // the whole chain.
                if (layout->isUIAnchorLayout())
                    child->addAnchor(Fw::AnchorTop, "prev", Fw::AnchorBottom);
            }
            layout->enableUpdates();
            layout->update();
            list->destroyChildren();
            ui.settle();
        }
    };
}

const bench::Comparison column("A vertical box of 10,000 children against 1,000", 20,
                               fillAndEmpty<UIVerticalLayout>(10'000), fillAndEmpty<UIVerticalLayout>(1000));
const bench::Comparison chain("An anchor chain of 10,000 children against 1,000", 20,
                              fillAndEmpty<UIAnchorLayout>(10'000), fillAndEmpty<UIAnchorLayout>(1000));

/// 1,000 framed labels, and a pool to record them into.
struct Labels : UiSession {
    Labels()
    {
        g_drawPool.init({});
        files.add("frame.png", encodePng(*makeQuarteredImage({24, 24})));
        load("Label < UIWidget\n  image-source: frame\n  image-border: 4\n  text: Take");
        // Forty labels to a row, 8 apart, with rows 10 apart: label 999 stands at x = 312, y =
        // 240. Each is 56 by 24, so neighbours overlap.
        for (int i = 0; i < 1000; ++i)
            g_ui.createWidget("Label", g_ui.getRootWidget())->setRect({i % 40 * 8, i / 40 * 10, 56, 24});
        settle();
    }

    // Runs before the UiSession base is destroyed, so the pool and the textures end while the
    // session still stands.
    ~Labels()
    {
        g_drawPool.terminate();
        g_textures.terminate();
    }

    // Both sides of the drawing row pass through here, so they share the cost of the repaint and
    // the frame, and differ only in what `draw` does.
    static void record(const std::function<void()>& draw)
    {
        UIWidget::repaint();
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, draw);
        benchmark::DoNotOptimize(g_drawPool.get(DrawPoolType::FOREGROUND)->takeFrame().data());
    }

    static void recordTree()
    {
        record([] { g_ui.getRootWidget()->draw({0, 0, screenSize}, DrawPoolType::FOREGROUND); });
    }
};

void drawTree(benchmark::State& state)
{
    const Labels labels;
    for ([[maybe_unused]] auto _ : state)
        Labels::recordTree();
}

void drawBuffers(benchmark::State& state)
{
    const Labels labels;
    Labels::recordTree();
    std::vector<std::pair<TexturePtr, CoordsBuffer>> draws;
    for (const DrawObject& object : g_drawPool.get(DrawPoolType::FOREGROUND)->takeFrame()) {
        if (object.coords)
            draws.emplace_back(object.state.texture, *object.coords);
    }
    // 1,000 labels with one image and one text each make 2,000 draws. With another number the
    // floor would not match the tree's work, so this side reports an error, gets no time and
    // prints as NaN.
    if (draws.size() != 2000)
        state.SkipWithError("the pool did not keep one draw for each image and each text");

    for ([[maybe_unused]] auto _ : state) {
        Labels::record([&] {
            for (const auto& [texture, coords] : draws)
                g_drawPool.addTexturedCoordsBuffer(texture, coords);
        });
    }
}

const bench::Comparison drawing("Recording 1,000 unchanged widgets against their pool calls", 2, drawTree, drawBuffers);

// `piece` must not be empty, or the text would never reach `size`, and must outlive the returned
// function, which keeps only the pointer. The text ends on a whole piece: 186 chat lines of 54
// bytes make 10,044 bytes for a size of 10,000.
bench::Comparison::Side colourText(const char* piece, size_t size)
{
    return [piece, size](benchmark::State& state) {
        const UiSession ui;
        std::string text;
        while (text.size() < size)
            text += piece;
        const auto label = std::make_shared<UIWidget>();
        label->resize(100, 100);
        for ([[maybe_unused]] auto _ : state)
            label->setColoredText(text);
    };
}

constexpr const char* chatLine = "Bob: {see [text-event]this[/text-event], #ff8000} now\n";
// Each 16-byte piece opens a brace and a tag that nothing closes, 6,250 times in 100,000 bytes. A
// parser that searched to the end from each opening would take about 100 times as long as for
// 10,000 bytes, far beyond the bar of 15.
constexpr const char* unclosed = "{a, [text-event]";
const bench::Comparison coloured("Coloured text of 100 KB against 10 KB", 15, colourText(chatLine, 100'000),
                                 colourText(chatLine, 10'000));
const bench::Comparison hostile("Unclosed markup of 100 KB against 10 KB", 15, colourText(unclosed, 100'000),
                                colourText(unclosed, 10'000));

// Fifty lines of 40 bytes make the 2,000 bytes that the typing row names.
UITextEditPtr makeFullEditor(UiSession& ui)
{
    auto edit = ui.load("UITextEdit\n  rect: 0 0 400 300\n  multiline: true")->static_self_cast<UITextEdit>();
    for (int line = 0; line < 50; ++line)
        edit->appendText("The road to the old mill is long today.\n");
    return edit;
}

void typeCharacter(benchmark::State& state)
{
    UiSession ui;
    const UITextEditPtr edit = makeFullEditor(ui);
    for ([[maybe_unused]] auto _ : state) {
        edit->onKeyText("x");
        // The character is removed off the clock, so the text does not grow with the number of
        // iterations.
        state.PauseTiming();
        edit->removeCharacter(false);
        state.ResumeTiming();
    }
}

void placeGlyphs(benchmark::State& state)
{
    UiSession ui;
    const UITextEditPtr edit = makeFullEditor(ui);
    std::vector<Point> positions;
    Size size;
    for ([[maybe_unused]] auto _ : state) {
        edit->getTextState().font->calculateGlyphsPositions(edit->getText(), Fw::AlignTopLeft, positions, &size);
        benchmark::DoNotOptimize(positions.data());
    }
}

const bench::Comparison typing("A character typed into 2,000 bytes against placing their glyphs", 10, typeCharacter,
                               placeGlyphs);

const bench::Limit bareWidget("Bytes of a bare widget", 4096, [] {
    const UiSession ui;
    // Declared outside the measured function, so that the widget is still alive when the kept
    // bytes are read.
    UIWidgetPtr widget;
    return static_cast<double>(bench::measureHeap([&] { widget = std::make_shared<UIWidget>(); }).keptBytes);
});

const bench::Limit survivors("Widgets left of 10,000 destroyed ones", 0, [] {
    UiSession ui;
    ui.load("Row < UIWidget\n  text: row\n  @onClick: self:hide()\n  $focus:\n    color: red");
    // Counted after the session and the style are set up, so that their own widgets are not taken
    // for survivors.
    const uint32_t before = census::count(CensusKind::Widget).alive();
    ui.lua.run("for i = 1, 10000 do g_ui.createWidget('Row', root) end root:destroyChildren()");
    ui.settle();
    // Lua releases unreachable objects only when its collector runs, so widgets that the script
    // referred to could otherwise still count as alive.
    g_lua.collectGarbage();
    return static_cast<double>(census::count(CensusKind::Widget).alive() - before);
});

} // namespace
