/*
 * Holds the setters for what is shown above a creature: name, health, badges, icon list, text and
 * widget. Those for values from the server store the new value first and then call a Lua field, so
 * a script reads the current state; the texture setters let scripts supply the matching images.
 * Name, health and badge codes raise no event when the value is unchanged.
 */
#include "client/assets/game_config.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/map/static_text.h"
#include "client/things/creature.h"
#include "framework/core/event_dispatcher.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/script/lua_events.h"
#include "framework/ui/widget.h"

#include <algorithm>

namespace {

Color healthColor(uint8_t percent)
{
    struct Band {
        uint8_t from;
        Color color;
    };
    static constexpr Band bands[] = {{93, {0, 188, 0}},  {61, {80, 161, 80}}, {31, {161, 161, 0}},
                                     {9, {191, 10, 10}}, {4, {145, 15, 15}},  {0, {133, 12, 12}}};
    // The bands run downwards and the first one reached wins: 60 fails 93 and 61 and takes the
    // band from 31. The last begins at 0 and matches every percentage, so the result can be
    // dereferenced without a test.
    return std::ranges::find_if(bands, [percent](const Band& band) { return percent >= band.from; })->color;
}

} // namespace

void Creature::setName(std::string_view name)
{
    if (name == getName())
        return;
    // Copied before the text is replaced, because the script is given both names.
    const std::string oldName = getName();
    m_information.name.setText(name);
    callLuaField("onChangeName", getName(), oldName);
}

void Creature::setHealthPercent(uint8_t percent)
{
    if (percent == m_information.healthPercent)
        return;
    // The value starts at 101, so the first real report counts as a change. The early return also
    // means that onDeath runs on reaching 0, not on each repeated report of 0.
    const uint8_t oldPercent = std::exchange(m_information.healthPercent, percent);
    m_information.healthColor = healthColor(percent);
    callLuaField("onHealthPercentChange", percent, oldPercent);
    if (percent == 0)
        callLuaField("onDeath");
}

void Creature::setBadge(CreatureBadge& badge, uint8_t code, std::string_view event)
{
    // The code is stored before the script runs, so a handler that sets the same code again causes
    // no further event.
    if (std::exchange(badge.code, code) != code)
        callLuaField(event, code);
}

void Creature::setSkull(uint8_t skull)
{
    setBadge(m_information.skull, skull, "onSkullChange");
}

void Creature::setShield(uint8_t shield)
{
    setBadge(m_information.shield, shield, "onShieldChange");
}

void Creature::setEmblem(uint8_t emblem)
{
    setBadge(m_information.emblem, emblem, "onEmblemChange");
}

void Creature::setType(uint8_t type)
{
    setBadge(m_information.type, type, "onTypeChange");
}

void Creature::setIcon(uint8_t icon)
{
    setBadge(m_information.icon, icon, "onIconChange");
}

void Creature::setSkullTexture(const std::string& path)
{
    m_information.skull.texture = g_textures.getTexture(path);
}

void Creature::setEmblemTexture(const std::string& path)
{
    m_information.emblem.texture = g_textures.getTexture(path);
}

void Creature::setTypeTexture(const std::string& path)
{
    m_information.type.texture = g_textures.getTexture(path);
}

void Creature::setIconTexture(const std::string& path)
{
    m_information.icon.texture = g_textures.getTexture(path);
}

void Creature::setShieldTexture(const std::string& path, bool blink)
{
    m_information.shield.texture = g_textures.getTexture(path);
    m_information.shieldShown = true;
    m_information.shieldBlinks = blink;
    // A pending event takes up the new blink setting by itself; a second one would toggle the
    // shield twice as often.
    if (blink && !m_information.shieldBlinkPending)
        scheduleShieldBlink();
}

void Creature::scheduleShieldBlink()
{
    m_information.shieldBlinkPending = true;
    // The blinking need never end, so it must not keep the creature alive.
    g_dispatcher.scheduleEvent(
        [blinking = std::weak_ptr(asCreature())] {
            const CreaturePtr self = blinking.lock();
            if (!self)
                return;
            CreatureInformation& information = self->m_information;
            information.shieldBlinkPending = false;
            // While blinking, this toggles; once blinking is off, the right side is true and the
            // shield stays visible. The chain also ends when the shield code is 0, and
            // setShieldTexture can start it again.
            information.shieldShown = !information.shieldShown || !information.shieldBlinks;
            if (information.shieldBlinks && information.shield.code != 0)
                self->scheduleShieldBlink();
        },
        g_gameConfig.getShieldBlinkTicks());
}

CreatureIconList& Creature::iconList()
{
    if (!m_information.iconList) {
        m_information.iconList = std::make_unique<CreatureIconList>();
        m_information.iconList->countText.setFont(g_gameConfig.getStaticTextFont());
    }
    return *m_information.iconList;
}

void Creature::setIcons(const std::vector<CreatureIcon>& icons)
{
    // The old images belong to the old list; setIconsTexture adds new ones one by one.
    iconList().images.clear();
    iconList().icons = icons;
    // getIcons returns a copy, so a handler may call setIcons without upsetting this loop. An
    // empty list raises no event.
    for (const auto& [icon, category, count] : getIcons())
        callLuaField("onIconsChange", icon, category, count);
}

std::vector<CreatureIcon> Creature::getIcons() const
{
    // Reading must not create the list, since drawing takes its existence as the sign that there
    // is something to show.
    return m_information.iconList ? m_information.iconList->icons : std::vector<CreatureIcon>();
}

void Creature::setIconsTexture(const std::string& path, const Rect& clip, uint16_t count)
{
    // A texture that could not be obtained adds no entry, so images may be shorter than icons.
    if (TexturePtr texture = g_textures.getTexture(path))
        iconList().images.push_back({std::move(texture), clip, count});
}

void Creature::sendTyping() const
{
    g_game.sendTyping(m_information.typing);
}

void Creature::setTypingIconTexture(const std::string& path)
{
    m_information.typingIcon = g_textures.getTexture(path);
}

void Creature::setText(const std::string& text, Color color)
{
    if (!m_information.label)
        m_information.label = std::make_shared<StaticText>();
    m_information.label->setText(text);
    m_information.label->setColor(color);
}

std::string Creature::getText() const
{
    return m_information.label ? m_information.label->getText() : std::string();
}

void Creature::setWidgetInformation(const UIWidgetPtr& widget)
{
    if (widget == m_information.widget)
        return;

    // The new widget is attached before the old one is removed, and a null widget only removes. By
    // the time the old one goes, the member already names its successor.
    const CreaturePtr self = asCreature();
    if (widget) {
        widget->setDraggable(false);
        g_map.addAttachedWidgetToObject(widget, self);
    }
    // Last, because the old widget's handlers may set yet another one.
    if (const UIWidgetPtr oldWidget = std::exchange(m_information.widget, widget))
        g_map.removeAttachedWidgetFromObject(oldWidget);
}
