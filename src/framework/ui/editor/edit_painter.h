#pragma once

#include "framework/ui/editor/edit_layout.h"
#include "framework/ui/editor/edit_viewport.h"

/// The quads of an editor's glyphs and selection, kept from frame to frame. Draws into the current pool.
class EditPainter {
public:
    /// Call this when the layout has changed. `prepare` notices everything else.
    void invalidate() { m_builtFor.reset(); }
    /// The layout must have a font. `selection` holds indexes of the displayed text, and so do `colors`.
    void prepare(const EditLayout& layout, const EditViewport& viewport, TextRange selection, Color color,
                 const TextColorList& colors);
    void drawGlyphs() const;
    void drawSelection(Color color, Color background) const;

private:
    struct Inputs {
        Rect area;
        Point origin;
        TextRange selection;
        Color color;

        bool operator==(const Inputs&) const = default;
    };

    std::optional<Inputs> m_builtFor;
    TexturePtr m_texture;
    TextColorBuffers m_glyphs;
    CoordsBuffer m_selectedGlyphs;
    CoordsBuffer m_highlights;
};
