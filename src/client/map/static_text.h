#pragma once

#include "client/assets/position.h"
#include "client/things/declarations.h"
#include "framework/core/event.h"
#include "framework/graphics/text/cached_text.h"

namespace Qvn {
enum class MessageMode : uint8_t;
}

/// Text that stands above a map position. Given messages it is a speech bubble, which leaves the map when the last of
/// them has expired; without any it is a plain label. Logic thread only.
class StaticText final : public LuaObject {
public:
    StaticText();

    /// Refused while the bubble holds messages of another speaker or mode.
    bool addMessage(std::string_view name, Qvn::MessageMode mode, std::string_view text);
    bool hasMessages() const { return !m_messages.empty(); }
    /// Empty without messages.
    std::string getFirstMessage() const;
    const std::string& getName() const { return m_name; }
    Qvn::MessageMode getMessageMode() const { return m_mode; }
    /// Has no message mode.
    bool isLabel() const { return m_mode == Qvn::MessageMode{}; }

    /// Lasts until a message comes or goes.
    void setText(std::string_view text) { m_cachedText.setText(text); }
    const std::string& getText() const { return m_cachedText.getText(); }
    const Size& getTextSize() const { return m_cachedText.getTextSize(); }
    void setFont(std::string_view fontName);
    void setColor(Color color) { m_color = color; }
    Color getColor() const { return m_color; }
    void setPosition(const Position& position) { m_position = position; }
    const Position& getPosition() const { return m_position; }

    /// Above `dest`; unscaled text is moved into `parentRect`.
    void drawText(const Point& dest, const Rect& parentRect);

private:
    struct Message {
        std::string text;
        int64_t expiry = 0;
    };

    void scheduleUpdate();
    void expireOldestMessage();
    void compose();

    /// The oldest first.
    std::vector<Message> m_messages;
    std::string m_name;
    Qvn::MessageMode m_mode{};
    Color m_color;
    CachedText m_cachedText;
    /// Weak, because the event owns this text.
    std::weak_ptr<ScheduledEvent> m_updateEvent;
    Position m_position;
};
