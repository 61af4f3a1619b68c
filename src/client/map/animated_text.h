#pragma once

#include "client/assets/position.h"
#include "framework/core/lua_object.h"
#include "framework/core/timer.h"
#include "framework/graphics/text/cached_text.h"

/// A short text, mostly a number, that rises from a map position and fades. Logic thread only.
class AnimatedText final : public LuaObject {
public:
    /// `color` is an index into the 8-bit palette.
    AnimatedText(std::string_view text, uint8_t color);

    /// Starts the animation and plans the removal from the map.
    void onAppear();
    /// Adds the other's number to this one's, if both look alike and this one is still young.
    bool merge(const AnimatedText& other);
    /// Starts lower than a text that has only just left the same place.
    void stackUnder(const AnimatedText& previous);
    /// Draws nothing unless the whole text lies in `visibleRect`.
    void drawText(const Point& dest, const Rect& visibleRect);

    const std::string& getText() const { return m_cachedText.getText(); }
    Color getColor() const { return m_color; }
    Point getOffset() const { return m_offset; }
    void setPosition(const Position& position) { m_position = position; }
    const Position& getPosition() const { return m_position; }

private:
    Color m_color;
    Timer m_startTimer;
    CachedText m_cachedText;
    Point m_offset;
    Position m_position;
};

using AnimatedTextPtr = std::shared_ptr<AnimatedText>;
