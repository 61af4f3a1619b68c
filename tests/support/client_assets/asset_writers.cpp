/*
 * Turns a list of test things into a full set of asset files, in the legacy format or as an
 * appearance catalogue. Both ways take their pictures from framesOf(), so ids come in the same
 * frame order; the legacy way then cuts frames into 32-pixel tiles, while the catalogue packs them
 * whole into sheets. Writing a record also collects its sprites, so the sprite file or the sheets
 * can be written only after the last thing. The legacy helpers follow the global client version
 * and features.
 */
#include "support/client_assets/asset_writers.h"

#include "client/assets/game_version.h"
#include "support/client_assets/asset_formats.h"

#include <fmt/core.h>

#include <array>
#include <optional>

namespace {

struct PhaseRange {
    int first;
    int count;
};

// With grouping, phase 0 stands alone and the rest form a second group: three phases give {0, 1}
// and {1, 2}. A thing with one phase keeps a single group, so no group is ever empty.
std::vector<PhaseRange> groupsOf(const TestThing& thing, bool grouped)
{
    if (grouped && thing.phases > 1)
        return {{0, 1}, {1, thing.phases - 1}};
    return {{0, thing.phases}};
}

// The nesting is the order of sprite ids in a group: layer changes fastest, then x, y, z and
// phase. Another nesting would load without complaint but show the wrong pictures. `patternZ` is
// passed separately because old versions write only the first z.
std::vector<ImagePtr> framesOf(const TestThing& thing, PhaseRange phases, int patternZ)
{
    std::vector<ImagePtr> frames;
    for (int phase = phases.first; phase < phases.first + phases.count; ++phase)
        for (int z = 0; z < patternZ; ++z)
            for (int y = 0; y < thing.patternY; ++y)
                for (int x = 0; x < thing.patternX; ++x)
                    for (int layer = 0; layer < thing.layers; ++layer)
                        frames.push_back(thing.makeFrame({phase, z, y, x, layer}));
    return frames;
}

// Maps an attribute to its byte in the file of the current version. Without a value the attribute
// does not exist there, and legacyRecord() leaves it out.
std::optional<int> legacyNumber(ThingAttr attribute)
{
    const int number = static_cast<int>(attribute);
    // Numbers from 16 to 252 move up by one, so 20 becomes 21. The two exceptions are tested
    // first: 34 would otherwise become 35, the byte that 251 takes.
    if (clientVersion() >= 1000)
        return number == 34 ? 254 : number == 251 ? 35 : number + (number >= 16 && number < 253 ? 1 : 0);
    if (clientVersion() >= 860)
        return number;
    // Numbers from 8 on move up by one to make room for 254 at 8. Testing 254 first matters, as
    // adding one would give 255, the byte that ends the attributes.
    if (clientVersion() >= 780)
        return number == 254 ? 8 : number + (number >= 8 ? 1 : 0);
    if (clientVersion() >= 755)
        return number == 252 ? 23 : number;

    // From the attribute's number to the byte in the file. 21 becomes 16, while 22 has no entry
    // and is dropped together with its value.
    static const std::map<int, int> oldest{{0, 0},   {2, 1},   {3, 2},   {4, 3},    {5, 4},   {7, 5},   {6, 6},
                                           {8, 7},   {9, 8},   {10, 9},  {11, 10},  {12, 11}, {13, 12}, {14, 13},
                                           {15, 14}, {16, 15}, {21, 16}, {252, 17}, {30, 18}, {25, 19}, {24, 20},
                                           {28, 22}, {20, 23}, {26, 24}, {17, 25},  {18, 26}, {19, 27}, {27, 28}};
    return oldest.contains(number) ? std::optional(oldest.at(number)) : std::nullopt;
}

// The reader knows a value's length only from the attribute byte, so each case must write exactly
// the bytes that the format expects. Attributes that are plain flags add nothing.
std::string legacyValue(const TestThing::Attribute& attribute)
{
    using enum ThingAttr;
    switch (attribute.attribute) {
    case Ground:
    case Writable:
    case WritableOnce:
    case Elevation:
    case MinimapColor:
    case LensHelp:
    case Cloth:
    case DefaultAction: return littleEndian(2, {attribute.first});
    // Before 755 the attribute is a bare flag, and numbers after it would be read as further
    // attributes.
    case Displacement: return clientVersion() >= 755 ? littleEndian(2, {attribute.first, attribute.second}) : "";
    case Light: return littleEndian(2, {attribute.first, attribute.second});
    case Market: return littleEndian(2, {attribute.first, 0, 0, 0, 0, 0});
    default: return {};
    }
}

// Empty for a single phase or without the feature. Otherwise six bytes and eight for each phase,
// so three phases take 30. makeLegacyGroup() puts the block between the phase count and the sprite
// ids.
std::string legacyAnimator(const TestThing& thing, int phases)
{
    if (phases <= 1 || !hasFeature(Feature::EnhancedAnimations))
        return {};
    const int loops = thing.category == ThingCategory::Effect ? 1 : 0;
    std::string block = littleEndian(1, {1}) + littleEndian(4, {loops}) + littleEndian(1, {0});
    // Shortest and longest duration are equal, so a test can tell when a phase ends.
    for (int phase = 0; phase < phases; ++phase)
        block += littleEndian(4, {testPhaseMillis, testPhaseMillis});
    return block;
}

/// Cuts a frame into tiles from the bottom-right one on, and appends their new ids.
void addTiles(const Image& frame, std::vector<std::string>& sprites, std::vector<uint32_t>& ids)
{
    // A 64 by 64 frame gives bottom right, bottom left, top right, top left. Width and height must
    // be multiples of 32, or the rest at the top and left is lost.
    for (int top = frame.getHeight() - 32; top >= 0; top -= 32) {
        for (int left = frame.getWidth() - 32; left >= 0; left -= 32) {
            Image tile(Size(32, 32));
            // The negative offset moves the wanted part of the frame to the tile's origin.
            tile.blit({-left, -top}, frame);
            sprites.push_back(encodeRuns(tile));
            // The size after the push is the id, so ids start at 1 as makeSprFile() expects.
            // Transparent tiles take an id as well.
            ids.push_back(sprites.size());
        }
    }
}

// Appends the thing's tiles to `sprites` and stores their ids in the record, so `sprites` may only
// grow between calls: removing or reordering entries would break records already made.
std::string legacyRecord(const TestThing& thing, std::vector<std::string>& sprites)
{
    std::string record;
    for (const TestThing::Attribute& attribute : thing.attributes) {
        if (const auto number = legacyNumber(attribute.attribute))
            record += littleEndian(1, {*number}) + legacyValue(attribute);
    }
    // Ends the attributes, and is needed even when there are none.
    record += '\xFF';

    const bool grouped = thing.category == ThingCategory::Creature && hasFeature(Feature::FrameGroups);
    const int patternZ = clientVersion() >= 755 ? thing.patternZ : 1;
    const std::vector<PhaseRange> groups = groupsOf(thing, grouped);
    // The group count, and below a byte before each group, exist only in the grouped form. Other
    // things go straight on to their single group.
    if (grouped)
        record += static_cast<char>(groups.size());
    for (const PhaseRange phases : groups) {
        std::vector<uint32_t> ids;
        for (const ImagePtr& frame : framesOf(thing, phases, patternZ))
            addTiles(*frame, sprites, ids);
        // The first phase doubles as the group's type, which works because groupsOf() starts its
        // groups at 0 and 1.
        if (grouped)
            record += static_cast<char>(phases.first);
        // The layout runs from the slowest index to the fastest, so height comes before width.
        record += makeLegacyGroup({phases.count, patternZ, thing.patternY, thing.patternX, thing.layers,
                                   thing.size.height(), thing.size.width()},
                                  ids, legacyAnimator(thing, phases.count));
    }
    return record;
}

std::string appearanceFlag(const TestThing::Attribute& attribute)
{
    // By attribute number.
    constexpr auto fields = std::to_array<std::string_view>({"bank {{ waypoints: {0} }}",
                                                             "clip",
                                                             "bottom",
                                                             "top",
                                                             "container",
                                                             "cumulative",
                                                             "forceuse",
                                                             "multiuse",
                                                             "write {{ max_text_length: {0} }}",
                                                             "write_once {{ max_text_length_once: {0} }}",
                                                             "liquidcontainer",
                                                             "liquidpool",
                                                             "unpass",
                                                             "unmove",
                                                             "unsight",
                                                             "avoid",
                                                             "take",
                                                             "hang",
                                                             "hook {{ south: 1 }}",
                                                             "hook {{ east: 2 }}",
                                                             "rotate",
                                                             "light {{ brightness: {0} color: {1} }}",
                                                             "dont_hide",
                                                             "translucent",
                                                             "shift {{ x: {0} y: {1} }}",
                                                             "height {{ elevation: {0} }}",
                                                             "lying_object",
                                                             "animate_always",
                                                             "automap {{ color: {0} }}",
                                                             "lenshelp {{ id: {0} }}",
                                                             "fullbank",
                                                             "ignore_look",
                                                             "clothes {{ slot: {0} }}",
                                                             "market {{ category: {0} }}",
                                                             "usable",
                                                             "wrap",
                                                             "unwrap",
                                                             "topeffect",
                                                             "reportable",
                                                             "wearout",
                                                             "clockexpire",
                                                             "expire",
                                                             "expirestop",
                                                             "show_off_socket",
                                                             "deco_kit"});
    // The attribute's number is the index into the table, so entries must keep their places.
    // Numbers from 45 on have no flag here and give an empty string.
    const auto number = static_cast<size_t>(attribute.attribute);
    if (number >= fields.size())
        return {};
    // Formatting turns the doubled braces into single ones. Number 21 with 6 and 206 gives "light
    // { brightness: 6 color: 206 } ", while a bare name such as "clip" ignores both values and
    // becomes "clip: true ".
    const std::string text = fmt::format(fmt::runtime(fields.at(number)), attribute.first, attribute.second);
    return text + (text.ends_with('}') ? " " : ": true ");
}

/// Fills one sheet after the other for each of the four cell sizes.
class SheetPacker {
public:
    // Returns the frame's sprite id. Its sides must be 32 or 64 pixels, the sizes that the four
    // layouts stand for.
    int add(const Image& frame)
    {
        // 32 by 32 gives 0, 32 by 64 gives 1, 64 by 32 gives 2 and 64 by 64 gives 3.
        const int layout = (frame.getWidth() > 32 ? 2 : 0) + (frame.getHeight() > 32 ? 1 : 0);
        const int columns = 384 / frame.getWidth();
        std::vector<Sheet>& sheets = m_sheets[layout];
        // A sheet holds 144 small cells but only 36 of the largest. Each new sheet still reserves
        // 144 ids, so ranges never overlap when sizes alternate: sheets start at 1, 145, 289 and
        // so on, with gaps between the ids in use.
        if (sheets.empty() || sheets.back().used == columns * (384 / frame.getHeight()))
            sheets.push_back({.firstId = std::exchange(m_nextId, m_nextId + 144)});

        Sheet& sheet = sheets.back();
        // Cells fill from left to right and then downwards: the 13th small frame goes to x 0, y
        // 32.
        sheet.image.blit({sheet.used % columns * frame.getWidth(), sheet.used / columns * frame.getHeight()}, frame);
        return sheet.firstId + sheet.used++;
    }

    // Call it after the last add(), since the ranges come from the cells used so far: five frames
    // from id 145 on give 145 to 149. A sheet is made only when a frame needs it, so no range is
    // empty.
    void write(AssetFiles& files, std::vector<std::string>& catalog) const
    {
        for (const auto& [layout, sheets] : m_sheets) {
            for (const Sheet& sheet : sheets) {
                const std::string name = fmt::format("sprites-{}.bmp.lzma", sheet.firstId);
                files[name] = makeSheetFile(makeSheetBitmap(sheet.image));
                catalog.push_back(catalogSheet(name, layout, sheet.firstId, sheet.firstId + sheet.used - 1));
            }
        }
    }

private:
    struct Sheet {
        int firstId;
        int used = 0;
        Image image{Size(384, 384)};
    };

    // Sheets by layout number. Only the last one of each list can have free cells.
    std::map<int, std::vector<Sheet>> m_sheets;
    int m_nextId = 1;
};

// Adds the group's frames to `sheets` and returns the text that refers to them. The group counts
// as opaque only when makeFrame() fills the whole frame, that is without an area or a painter.
std::string appearanceGroup(const TestThing& thing, PhaseRange phases, SheetPacker& sheets)
{
    std::string info =
        fmt::format("pattern_width: {} pattern_height: {} pattern_depth: {} layers: {} is_opaque: {} ", thing.patternX,
                    thing.patternY, thing.patternZ, thing.layers, thing.area.isEmpty() && !thing.paint);
    for (const ImagePtr& frame : framesOf(thing, phases, thing.patternZ))
        info += fmt::format("sprite_id: {} ", sheets.add(*frame));
    // A single phase has no animation message. Effects play once, and everything else gets 0 for
    // both loop fields.
    if (phases.count > 1) {
        info += fmt::format("animation {{ synchronized: true loop_type: {0} loop_count: {0} ",
                            thing.category == ThingCategory::Effect ? 1 : 0);
        for (int phase = 0; phase < phases.count; ++phase)
            info += fmt::format("sprite_phase {{ duration_min: {0} duration_max: {0} }} ", testPhaseMillis);
        info += "}";
    }
    // Creatures use 0 and 1, the first phases that groupsOf() gives; all other things use 2.
    const int kind = thing.category == ThingCategory::Creature ? phases.first : 2;
    return fmt::format("frame_group {{ fixed_frame_group: {} sprite_info {{ {} }} }} ", kind, info);
}

} // namespace

AssetFiles makeLegacyAssets(const std::vector<TestThing>& things)
{
    std::vector<std::string> sprites;
    std::array<std::vector<std::string>, thingCategoryCount> tables;
    for (const TestThing& thing : things) {
        std::vector<std::string>& table = tables.at(static_cast<size_t>(thing.category));
        // Item 100 and creature 1 both get slot 0. A lower id would wrap round to a huge slot, so
        // items must start at 100 and the others at 1.
        const size_t slot = thing.id - (thing.category == ThingCategory::Item ? 100 : 1);
        // The file stores no ids, only positions, so gaps need records too: item 110 after three
        // items grows the table to 11. The filler is built once and copied, and its painter does
        // nothing so that makeFrame() does not fall back to a coloured area.
        if (slot >= table.size())
            table.resize(slot + 1, legacyRecord({.category = thing.category, .paint = [](auto&&...) {}}, sprites));
        // A later thing with the same id replaces the record. The sprites of the earlier one stay
        // in the list, which keeps all other ids valid.
        table[slot] = legacyRecord(thing, sprites);
    }
    return {{"korvu.dat", makeDatFile(tables[0], tables[1], tables[2], tables[3])},
            {"korvu.spr", makeSprFile(sprites)}};
}

AssetFiles makeCatalogAssets(const std::vector<TestThing>& things)
{
    // In the order of ThingCategory, like the tables of makeLegacyAssets().
    constexpr std::array lists{"object", "outfit", "effect", "missile"};
    SheetPacker sheets;
    std::string text;
    for (const TestThing& thing : things) {
        text += fmt::format("{0} {{ id: {1} name: '{0} {1}' flags {{ ", lists.at(static_cast<size_t>(thing.category)),
                            thing.id);
        for (const TestThing::Attribute& attribute : thing.attributes)
            text += appearanceFlag(attribute);
        text += thing.appearanceFlags + " } ";
        // Creatures are always split here, whereas the legacy format asks for
        // Feature::FrameGroups.
        for (const PhaseRange phases : groupsOf(thing, thing.category == ThingCategory::Creature))
            text += appearanceGroup(thing, phases, sheets);
        text += "}\n";
    }

    AssetFiles files{{"appearances.dat", encodeProtobuf("appearances.Appearances", text)},
                     {"assets.json.sha256", testAppearancesHash}};
    std::vector<std::string> catalog{catalogEntry("appearances", "appearances.dat")};
    // Must follow the loop, because any thing may still add frames to an open sheet.
    sheets.write(files, catalog);
    files["catalog-content.json"] = makeCatalog(catalog);
    return files;
}
