#pragma once

#include "client/things/declarations.h"
#include "framework/graphics/gl/flip.h"
#include "framework/ui/widget.h"

/// The base of the widgets that show one thing outside the map. Their shader goes to the thing, not to the widget.
class UIThing : public UIWidget {
public:
    /// The name is kept for the things that the widget sets up by id; one that is handed over keeps its own shader.
    void setShader(std::string_view name) override;
    bool hasShader() const override;

protected:
    /// Null while none is shown.
    virtual Thing* getThing() const = 0;
    void applyShader() const;

private:
    std::string m_shaderName;
};

/// Shows an item, an effect or a missile between its image and its border, scaled to fill the padding rect.
class UIScaledThing : public UIThing {
public:
    UIScaledThing() { setDraggable(true); }

    void drawSelf(DrawPoolType pool) override;

    /// 0 without a thing.
    int getThingId() const;
    void setThingVisible(bool visible) { m_thingVisible = visible; }
    bool isThingVisible() const { return m_thingVisible; }
    /// These two are only kept for the scripts.
    void setVirtual(bool isVirtual) { m_virtual = isVirtual; }
    void setShowId(bool show) { m_showId = show; }
    bool isVirtual() const { return m_virtual; }

protected:
    /// Only while there is a visible thing.
    virtual void drawThing() { drawScaled(Flip::None); }
    /// Draws the thing off-screen at its own size, so that all of it fits a widget of any size.
    void drawScaled(Flip flip) const;

private:
    bool m_thingVisible = true;
    bool m_virtual = false;
    bool m_showId = false;
};
