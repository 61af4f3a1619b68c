/*
 * Times the layout of text, the drawing of cached text and the wrapping of coloured text. Layout
 * is set against adding as many plain rectangles, cached drawing against the same text moved each
 * time, and wrapping against a tenth of the length. The text comes from makeText and the font from
 * makeTestFont, both before the timed loops.
 */
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/text/cached_text.h"
#include "support/comparison.h"
#include "support/graphics/test_font.h"

namespace {

constexpr size_t layoutBytes = 10'000;
const Rect screen(0, 0, 2000, 2000);

/// Words of seven letters, in lines of about a hundred bytes when asked for.
std::string makeText(size_t length, bool withLines)
{
    std::string text(length, ' ');
    // Every eighth byte is a gap. As 104 is a multiple of 8, the newlines at 103, 207 and so on
    // fall on gaps and never split a word.
    for (size_t i = 0; i < length; ++i) {
        if (i % 8 != 7)
            text[i] = static_cast<char>('a' + i % 26);
        else if (withLines && i % 104 == 103)
            text[i] = '\n';
    }
    return text;
}

void layOut(benchmark::State& state)
{
    const auto font = makeTestFont("font");
    const std::string text = makeText(layoutBytes, true);
    std::vector<Point> positions;
    CoordsBuffer coords;
    Size box;
    for ([[maybe_unused]] auto turn : state) {
        // Has to run first: it fills `positions` and `box`, from which the next call builds the
        // coordinates.
        font->calculateGlyphsPositions(text, Fw::AlignTopLeft, positions, &box);
        font->fillTextCoords(coords, text, box, Fw::AlignTopLeft, screen, positions);
        benchmark::DoNotOptimize(coords);
    }
}

void addBareRects(benchmark::State& state)
{
    CoordsBuffer coords;
    for ([[maybe_unused]] auto turn : state) {
        coords.clear();
        // Imitates glyphs of 10 by 12 in rows of 128. Index 130 goes to (20, 12) and takes its
        // source from (20, 24).
        for (int i = 0; i < static_cast<int>(layoutBytes); ++i)
            coords.addRect(Rect(i % 128 * 10, i / 128 * 12, 10, 12), Rect(i % 16 * 10, i % 8 * 12, 10, 12));
        benchmark::DoNotOptimize(coords);
    }
}

/// With no pool to record into, what remains of a draw is its layout.
bench::Comparison::Side drawCached(int pixelsMovedEachTime)
{
    return [pixelsMovedEachTime](benchmark::State& state) {
        CachedText text;
        text.setFont(makeTestFont("font"));
        text.setText(makeText(layoutBytes, true));
        int x = 0;
        // The first draw does the initial layout untimed, so the unmoved side measures only
        // repeated draws.
        text.draw(screen, Color::white);
        // The exclusive or switches x between 0 and the given distance: 1 gives 1, 0, 1, while 0
        // stays at 0. Both sides therefore run the same code and differ only in the movement.
        for ([[maybe_unused]] auto turn : state)
            text.draw(screen.translated(x ^= pixelsMovedEachTime, 0), Color::white);
    };
}

bench::Comparison::Side wrap(size_t length)
{
    return [length](benchmark::State& state) {
        const auto font = makeTestFont("font");
        const std::string text = makeText(length, false);
        TextColorList colors;
        // One colour change every 50 bytes, so 100,000 bytes carry 2,000 entries and 10,000 carry
        // 200.
        for (int position = 0; position < std::ssize(text); position += 50)
            colors.emplace_back(position, Color::red);
        for ([[maybe_unused]] auto turn : state) {
            // wrapText gets a pointer through which it can alter the list, so each turn starts
            // from a fresh copy. The copying is timed as well.
            TextColorList moved = colors;
            benchmark::DoNotOptimize(font->wrapText(text, 400, {}, &moved));
        }
    };
}

const bench::Comparison layout("Laying out 10,000 bytes against as many bare rects", 4, layOut, addBareRects);
const bench::Comparison cached("Drawing an unmoved cached text against a moved one", 0.01, drawCached(0),
                               drawCached(1));
const bench::Comparison wrapping("Wrapping 100,000 coloured bytes against a tenth", 13, wrap(100'000), wrap(10'000));

} // namespace
