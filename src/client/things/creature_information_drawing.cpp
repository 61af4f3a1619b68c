/*
 * Draws what hovers above a creature: name, health bar, badges and icons, and for the player's own
 * character the mana and harmony rows. drawInformation finds an anchor on the screen, lays out
 * name and bar around it, keeps them within the view and then draws downwards row by row. Each
 * gauge function returns the last row it used, and badges and icons are placed from that row, so
 * they move down as gauges are added. Where widgets are configured, the widget replaces all of
 * this.
 */
#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/map/static_text.h"
#include "client/things/creature.h"
#include "client/things/map_pos_info.h"
#include "framework/core/app_state.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/graphics/texture/texture.h"
#include "framework/ui/widget.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint16_t firstVersionWithoutNpcBars = 1100;
constexpr uint16_t firstVersionWithIconLists = 1281;

constexpr Size barSize(31, 4);
// The bar's width of 31 less one frame pixel on either side; every fill is measured against it.
constexpr int fullFill = 29;
constexpr int nameRise = 12;

constexpr Color npcColor(102, 204, 255);
constexpr Color manaShieldColor(128, 0, 128);
constexpr Color manaColor(0, 0, 255);
constexpr Color harmonyColor(255, 152, 84);
constexpr Color sereneColor(212, 55, 255);
constexpr Color unlitColor(64, 64, 64);

bool isMage(uint8_t vocation)
{
    return vocation == 3 || vocation == 4 || vocation == 13 || vocation == 14;
}

bool isMonk(uint8_t vocation)
{
    return vocation == 5 || vocation == 15;
}

/// Text without a font takes no room.
Size roomFor(const Size& textSize)
{
    return {std::max(textSize.width(), 0), std::max(textSize.height(), 0)};
}

Point shifted(const Point& point, double dx, int dy)
{
    // The fraction is added before the single conversion to int, so half of an odd width, such as
    // 15.5 for a bar, is not cut off beforehand.
    return {stdext::saturate_cast<int>(point.x + dx), stdext::wrapping_add(point.y, dy)};
}

/// Where the name and the health bar go.
struct Layout {
    /// Just above the middle of the creature's cell.
    Point anchor;
    Rect name;
    Rect bar;
};

Layout layOut(Creature& creature, const Size& nameSize, const Point& anchor)
{
    const bool byCropSize = g_gameConfig.isAdjustCreatureInformationBasedCropSize();
    // The name's distance above the anchor: the creature's exact size if so configured, otherwise
    // 12. With 12 and an anchor at y = 100, the name starts at 88 and the bar at 100.
    const int rise = byCropSize ? creature.getExactSize() : nameRise;
    Layout layout{
        .anchor = anchor,
        .name = Rect(shifted(anchor, nameSize.width() * -0.5, -rise), nameSize),
        .bar = Rect(shifted(anchor, barSize.width() * -0.5, byCropSize ? nameSize.height() - rise : 0), barSize)};
    // A tall name would reach into the bar, so the bar is pushed down until it starts at least 2
    // below the name's bottom.
    layout.bar.moveTop(std::max(layout.bar.top(), stdext::wrapping_add(layout.name.bottom(), 2)));
    return layout;
}

/// Where the edge of the view has pushed the name and the bar onto each other.
void separateAtEdges(Layout& layout, const MapPosInfo& view, bool localPlayer)
{
    // At view scale 1 the gap is 12, and 24 for the player's own character. The scale enters twice
    // for the latter: at 2 the first step gives 24 and the second 2 * 24 * 2 = 96.
    auto gap = static_cast<uint8_t>(stdext::multiply(nameRise, view.scaleFactor));
    if (localPlayer)
        gap = static_cast<uint8_t>(stdext::multiply(2 * gap, view.scaleFactor));

    // The bar gives way at the upper edge and the name at the lower. The name is placed last, from
    // wherever the bar then is.
    if (layout.name.top() == view.rect.top())
        layout.bar.moveTop(stdext::wrapping_add(layout.name.top(), gap));
    if (layout.bar.bottom() == view.rect.bottom())
        layout.name.moveTop(stdext::wrapping_sub(layout.bar.top(), gap));
}

/// Rows share their frame lines.
Rect rowBelow(const Rect& row)
{
    return {row.bottomLeft(), row.size()};
}

void drawBar(const Rect& bar, int64_t fillWidth, Color color)
{
    Rect fill = bar.expanded(-1);
    // Values above their maximum are cut to 29, so the fill cannot run over the frame.
    fill.setWidth(static_cast<int>(std::min<int64_t>(fillWidth, fullFill)));
    g_drawPool.addFilledRect(bar, Color::black);
    g_drawPool.addFilledRect(fill, color);
}

/// Returns the last row drawn.
Rect drawManaBars(Rect row, const PlayerGauges& gauges)
{
    // A maximum of 0 means no shield row at all, which also keeps the division from failing.
    if (isMage(gauges.vocation) && gauges.maxManaShield != 0) {
        row = rowBelow(row);
        drawBar(row, int64_t{fullFill} * gauges.manaShield / gauges.maxManaShield, manaShieldColor);
    }
    row = rowBelow(row);
    // 50 of 200 mana gives 29 * 50 / 200 = 7 pixels. The product is taken in 64 bits, because 29
    // times a large 32-bit amount would overflow. An unknown maximum of 0 shows a full bar.
    drawBar(row, gauges.maxMana != 0 ? int64_t{fullFill} * gauges.mana / gauges.maxMana : fullFill, manaColor);
    return row;
}

/// Returns the row of the serene box.
Rect drawHarmony(const Rect& above, const PlayerGauges& gauges)
{
    constexpr int pips = 5;
    constexpr int pipWidth = 5;
    constexpr int sereneInset = 9;

    const Rect row = rowBelow(above);
    g_drawPool.addFilledRect(row, Color::black);
    for (int pip = 0; pip < pips; ++pip) {
        // The boxes start at 1, 7, 13, 19 and 25, each 5 wide with a gap of 1. The last ends one
        // pixel short of the row's 31, which leaves the frame closed.
        const Rect box(row.topLeft().translated(1 + pip * (pipWidth + 1), 1), pipWidth, row.height() - 2);
        g_drawPool.addFilledRect(box, pip < gauges.harmony ? harmonyColor : unlitColor);
    }

    const Rect sereneRow = rowBelow(row);
    // Taking 9 from both sides leaves a box 13 wide, centred under the harmony row.
    const Rect sereneBox = sereneRow.inset(sereneInset, 0, sereneInset, 0);
    g_drawPool.addFilledRect(sereneBox, Color::black);
    g_drawPool.addFilledRect(sereneBox.expanded(-1), gauges.serene ? sereneColor : unlitColor);
    // The full row is returned, not the narrower box, because badges are placed from its left
    // corner.
    return sereneRow;
}

/// Returns the row that the icons hang from.
Rect drawGauges(Rect row, const PlayerGauges& gauges, int drawFlags)
{
    // Mana needs both flags, but harmony does not depend on DrawBars. If neither is drawn, the
    // health bar's own row is returned.
    if ((drawFlags & Qvn::DrawBars) != 0 && (drawFlags & Qvn::DrawManaBar) != 0)
        row = drawManaBars(row, gauges);
    if ((drawFlags & Qvn::DrawHarmony) != 0 && hasFeature(Feature::Monks) && isMonk(gauges.vocation))
        row = drawHarmony(row, gauges);
    return row;
}

void drawName(CreatureInformation& information, const Layout& layout, Color color)
{
    const PainterShaderProgramPtr shader =
        information.nameShader.empty() ? nullptr : g_shaders.getShader(information.nameShader);
    // The shader is reset straight after the name, so that it does not affect the label and the
    // badges. A name without a matching shader is drawn plainly.
    if (shader)
        g_drawPool.setShaderProgram(shader);
    information.name.draw(layout.name, color);
    if (shader)
        g_drawPool.resetShaderProgram();

    if (information.label) {
        const Size size = roomFor(information.label->getTextSize());
        // The label is centred on the anchor and starts 15 below it, whatever gauges are shown.
        const Rect label(shifted(layout.anchor, size.width() * -0.5, 15), size);
        information.label->drawText(label.center(), label);
    }
}

void drawIcon(const TexturePtr& texture, const Point& corner)
{
    if (texture)
        g_drawPool.addTexturedRect(Rect(corner, texture->getSize()), texture);
}

void drawBadges(const CreatureInformation& information, const Layout& layout, const Point& row)
{
    // A badge whose code is set but whose image is not leaves its place empty, as drawIcon skips a
    // null texture.
    const auto drawBadge = [&](const CreatureBadge& badge, bool shown, double dx, int dy) {
        if (shown)
            drawIcon(badge.texture, shifted(row, dx, dy));
    };
    drawBadge(information.skull, information.skull.code != 0, 27.5, 5);
    drawBadge(information.shield, information.shield.code != 0 && information.shieldShown, 15.5, 5);
    drawBadge(information.emblem, information.emblem.code != 0, 27.5, 16);
    // Here 0 is an ordinary code, so the test is against unknownType instead.
    drawBadge(information.type, information.type.code != CreatureInformation::unknownType, 39.5, 16);
    drawBadge(information.icon, information.icon.code != 0, 27.5, 5);

    if (information.typing && g_gameConfig.setup().drawTyping)
        drawIcon(information.typingIcon,
                 shifted({layout.anchor.x, layout.name.top()}, layout.name.width() * 0.5 + 2, -4));
}

void drawIconList(CreatureIconList& list, const Point& row)
{
    constexpr int lineHeight = 14;
    Point corner = shifted(row, 27.5, 5);
    for (const CreatureIconList::Image& image : list.images) {
        const Rect icon(corner, image.clip.size());
        g_drawPool.addTexturedRect(icon, image.texture, image.clip);
        if (image.count != 0) {
            // One text object serves the whole list, so it must be set and measured anew before
            // each draw. A count of 0 shows the icon without a number.
            list.countText.setText(std::to_string(image.count));
            const Size size = roomFor(list.countText.getTextSize());
            const int centering = stdext::wrapping_sub(icon.height(), size.height()) / 2;
            list.countText.draw(Rect(icon.topRight().translated(2, centering), size), Color::white);
        }
        corner = corner.translated(0, lineHeight);
    }
}

/// On the screen; it follows the step, the elevation and the jump.
Point findAnchor(const Creature& creature, const MapPosInfo& view, const Point& dest)
{
    const int jump = stdext::saturate_cast<int>(std::round(creature.getJumpOffset().x));
    const Point lift = Point(1, 1) * jump + Point(1, 1) * creature.getDrawElevation();
    // The lift is taken from both axes, since height on the map is drawn up and to the left. A
    // creature standing still at elevation 8, without a placement displacement, gets (16 - 8, -2 -
    // 8) = (8, -10) before scaling.
    const Point inCell = Point(16, -2) + creature.getWalkOffset() - creature.getPlacementDisplacement() - lift;
    return view.toScreen(dest + inCell * view.scaleFactor);
}

} // namespace

void Creature::drawInformation(const MapPosInfo& view, const Point& dest, int drawFlags)
{
    if (getType() == CreatureInformation::hiddenType || isDead() || !canBeSeen() ||
        (drawFlags & Qvn::DrawCreatureInformation) == 0 || !view.isInRange(getPosition()))
        return;

    // In this mode nothing else is drawn, even for a creature that has no widget.
    if (g_gameConfig.isDrawingInformationByWidget()) {
        if (m_information.widget)
            m_information.widget->draw(view.rect, DrawPoolType::FOREGROUND);
        return;
    }

    // The fonts may have been loaded after the creature was made.
    if (!m_information.name.getFont())
        m_information.name.setFont(g_gameConfig.getCreatureNameFont());

    const float scale = g_appState.getCreatureInformationScale();
    // The pool multiplies by scale later, so the anchor is divided by it here: 300 at scale 1.5 is
    // laid out at 200 and appears at 300 again.
    Layout layout = layOut(*this, roomFor(m_information.name.getTextSize()), findAnchor(*this, view, dest) / scale);
    // Only at scale 1 do the layout and the view's rectangle share the same coordinates, so only
    // then are they bound to it.
    if (scale == 1.0F) {
        layout.name.bind(view.rect);
        layout.bar.bind(view.rect);
    }
    separateAtEdges(layout, view, isLocalPlayer());

    const DrawPoolManager::Selection pool(DrawPoolType::CREATURE_INFORMATION);
    g_drawPool.scale(scale);

    const bool blue = isNpc() && isFullHealth() && hasFeature(Feature::BlueNpcNames);
    // The chosen colour serves both the bar and the name.
    const Color color = blue ? npcColor : m_information.healthColor;
    if ((drawFlags & Qvn::DrawBars) != 0 && !(isNpc() && clientVersion() >= firstVersionWithoutNpcBars))
        drawBar(layout.bar, static_cast<int>(getHealthPercent() * 0.29), color);
    const Rect lastRow = isLocalPlayer() ? drawGauges(layout.bar, getGauges(), drawFlags) : layout.bar;

    // The bars come before this and keep the earlier order; names, badges and icons go into the
    // second one, which is reset at the end for whatever is drawn next.
    g_drawPool.setDrawOrder(DrawOrder::SECOND);
    if ((drawFlags & Qvn::DrawNames) != 0)
        drawName(m_information, layout, color);
    drawBadges(m_information, layout, lastRow.topLeft());
    if (m_information.iconList && clientVersion() >= firstVersionWithIconLists)
        drawIconList(*m_information.iconList, lastRow.topLeft());
    g_drawPool.resetDrawOrder();
}
