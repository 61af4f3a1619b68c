#include "client/assets/phase_image.h"

#include "client/assets/sprite_manager.h"
#include "framework/core/logger.h"
#include "framework/graphics/image/image.h"
#include "framework/util/bytes.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

constexpr std::array maskColors{Color(255, 0, 0), Color(0, 255, 0), Color(0, 0, 255), Color(255, 255, 0)};
constexpr int framesPerMaskedPattern = 1 + static_cast<int>(maskColors.size());

/// Bounds the image for large sprite sizes; up to 90 pixels the grid's own limit is lower.
constexpr int maxImageEdge = 8192;

std::string_view categoryName(ThingCategory category)
{
    constexpr std::array<std::string_view, thingCategoryCount> names{"item", "creature", "effect", "missile"};
    const auto index = static_cast<size_t>(category);
    return index < names.size() ? names[index] : "unknown";
}

/// In tiles: the smallest and squarest grid with power-of-two sides that holds all frames, else the largest allowed.
Size chooseGrid(const PhaseRecipe& recipe)
{
    const int limit = std::min(recipe.spriteSize, maxImageEdge / recipe.spriteSize);
    const auto cellWidth = static_cast<int>(std::bit_ceil(static_cast<unsigned>(recipe.size.width())));
    const auto cellHeight = static_cast<int>(std::bit_ceil(static_cast<unsigned>(recipe.size.height())));
    const int64_t needed = int64_t{cellWidth} * cellHeight * recipe.frameCount();
    const auto cost = [](Size grid) { return std::pair(grid.area(), grid.width() + grid.height()); };

    Size best(limit, limit);
    for (int width = cellWidth; width <= limit; width *= 2) {
        for (int height = cellHeight; height <= limit; height *= 2) {
            const Size grid(width, height);
            if (grid.area() >= needed && cost(grid) < cost(best))
                best = grid;
        }
    }
    return best;
}

std::vector<PhaseFrame> layOutFrames(const PhaseRecipe& recipe, Size grid)
{
    const int columns = grid.width() / recipe.size.width();
    const int rows = grid.height() / recipe.size.height();
    const Size cell = recipe.size * recipe.spriteSize;

    std::vector<PhaseFrame> frames(std::min(recipe.frameCount(), columns * rows));
    for (int index = 0; PhaseFrame & frame : frames) {
        frame.cell = Rect(index % columns * cell.width(), index / columns * cell.height(), cell);
        ++index;
    }
    return frames;
}

/// The alpha bytes of two RGBA pixels read as one little-endian word. Frames are mostly runs of clear pixels, which
/// the scans below step over two at a time.
constexpr uint64_t pairAlphas = 0xFF000000FF000000;

bool isVisible(const uint8_t* row, int x)
{
    return row[x * 4 + 3] != 0;
}

/// The first pixel of row[from..to] that is not fully transparent, or to + 1.
int firstVisible(const uint8_t* row, int from, int to)
{
    int x = from;
    while (x < to && (stdext::read_le<uint64_t>(row + x * 4) & pairAlphas) == 0)
        x += 2;
    while (x <= to && !isVisible(row, x))
        ++x;
    return x;
}

/// The last pixel of row[from..to] that is not fully transparent, or a position below from.
int lastVisible(const uint8_t* row, int from, int to)
{
    int x = to;
    while (x > from && (stdext::read_le<uint64_t>(row + (x - 1) * 4) & pairAlphas) == 0)
        x -= 2;
    while (x >= from && !isVisible(row, x))
        --x;
    return x;
}

void measureFrame(const Image& image, PhaseFrame& frame)
{
    const Rect area = frame.cell.intersection(Rect(Point(), image.getSize()));
    if (area.isEmpty()) {
        frame = {};
        return;
    }

    int left = frame.cell.right();
    int top = frame.cell.bottom();
    int right = frame.cell.left();
    int bottom = frame.cell.top();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uint8_t* row = image.getPixel(0, y);
        const int first = firstVisible(row, area.left(), area.right());
        if (first > area.right())
            continue;
        // Only what lies right of the widest row so far can widen the content.
        const int last = lastVisible(row, std::max(right + 1, area.left()), area.right());

        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    frame.content = Rect::fromEdges(left, top, right, bottom);
}

/// Paints the sprites of one phase into their cells. A pass is a layer, or for a type with masks the plain frame
/// followed by the four masks.
class PhasePainter {
public:
    PhasePainter(const PhaseRecipe& recipe, int phase, Image& image) : m_recipe(recipe), m_phase(phase), m_image(image)
    {
    }

    bool paint(const std::vector<PhaseFrame>& frames)
    {
        const SpriteLayout& layout = m_recipe.layout;
        const bool masks = m_recipe.hasMasks();
        const int passes = masks ? framesPerMaskedPattern : layout.layers;
        const int frameCount = static_cast<int>(frames.size());

        for (int pattern = 0; pattern < std::min(m_recipe.patternCount(), frameCount); ++pattern) {
            for (int pass = 0; pass < passes; ++pass) {
                const int frame = masks ? pass * m_recipe.patternCount() + pattern : pattern;
                if (frame >= frameCount)
                    break;
                const SpriteLayout::Index index{.phase = m_phase,
                                                .z = pattern / layout.patternX / layout.patternY,
                                                .y = pattern / layout.patternX % layout.patternY,
                                                .x = pattern % layout.patternX,
                                                .layer = masks ? std::min(pass, 1) : pass};
                const Rect& cell = frames[frame].cell;
                if (!(m_recipe.wholeFrames ? paintWholeFrame(index, pass, cell) : paintTiles(index, pass, cell)))
                    return false;
            }
        }
        return true;
    }

private:
    bool paintWholeFrame(const SpriteLayout::Index& index, int pass, const Rect& cell)
    {
        const uint32_t id = m_recipe.layout.idAt(m_recipe.sprites, index);
        if (id == 0)
            return true;

        bool busy = false;
        const ImagePtr sprite = g_sprites.getSpriteImage(id, busy);
        if (!sprite) {
            if (!busy) {
                g_logger.error(
                    "Failed to fetch sprite id {} for thing {} ({}, {}), layer {}, pattern {}x{}x{}, frame {}", id,
                    m_recipe.name, m_recipe.id, categoryName(m_recipe.category), pass, index.x, index.y, index.z,
                    m_phase);
            }
            return false;
        }

        if (sprite->isTransparent())
            m_image.setTransparent(true);
        const Size freeTiles = m_recipe.size - sprite->getSize() / m_recipe.spriteSize;
        paintSprite(*sprite, pass, cell, freeTiles.toPoint() * m_recipe.spriteSize);
        return true;
    }

    bool paintTiles(SpriteLayout::Index index, int pass, const Rect& cell)
    {
        for (index.row = 0; index.row < m_recipe.size.height(); ++index.row) {
            for (index.column = 0; index.column < m_recipe.size.width(); ++index.column) {
                const uint32_t id = m_recipe.layout.idAt(m_recipe.sprites, index);
                bool busy = false;
                const ImagePtr sprite = id != 0 ? g_sprites.getSpriteImage(id, busy) : nullptr;
                if (busy)
                    return false;

                // Tile (0, 0) is the bottom-right one, on which the thing stands: it alone hides what lies below.
                // Upper layers may well be empty, but without its first layer a frame hides nothing.
                const bool seeThrough = sprite ? sprite->isTransparent() : pass == 0;
                if (index.row == 0 && index.column == 0 && seeThrough)
                    m_image.setTransparent(true);

                const Point tile(m_recipe.size.width() - 1 - index.column, m_recipe.size.height() - 1 - index.row);
                if (sprite)
                    paintSprite(*sprite, pass, cell, tile * m_recipe.spriteSize);
            }
        }
        return true;
    }

    void paintSprite(Image& sprite, int pass, const Rect& cell, Point offset)
    {
        if (m_recipe.hasMasks() && pass > 0)
            sprite.overwriteMask(maskColors[pass - 1]);

        if (cell.contains(Rect(cell.topLeft() + offset, sprite.getSize()))) {
            m_image.blit(cell.topLeft() + offset, sprite);
            return;
        }
        // An oversized sprite must not spill into the neighbouring frames.
        Image clipped(cell.size());
        clipped.blit(offset, sprite);
        m_image.blit(cell.topLeft(), clipped);
    }

    const PhaseRecipe& m_recipe;
    int m_phase;
    Image& m_image;
};

} // namespace

int PhaseRecipe::frameCount() const
{
    return patternCount() * (hasMasks() ? framesPerMaskedPattern : 1);
}

std::optional<PhaseImage> composePhase(const PhaseRecipe& recipe, int phase, ImagePtr customImage)
{
    if (recipe.size.isEmpty() || recipe.layout.layers == 0)
        return PhaseImage{};

    const Size grid = chooseGrid(recipe);
    PhaseImage result{.image = std::move(customImage), .frames = layOutFrames(recipe, grid)};
    if (result.frames.empty())
        return PhaseImage{};

    if (!result.image) {
        result.image = std::make_shared<Image>(grid * recipe.spriteSize);
        if (!PhasePainter(recipe, phase, *result.image).paint(result.frames))
            return std::nullopt;
    }
    for (PhaseFrame& frame : result.frames)
        measureFrame(*result.image, frame);
    if (recipe.translucent)
        result.image->setTransparent(true);
    return result;
}
