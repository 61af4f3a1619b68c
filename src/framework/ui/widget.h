#pragma once

#include "framework/core/census.h"
#include "framework/core/lua_object.h"
#include "framework/ui/decoration.h"
#include "framework/ui/html_hooks.h"
#include "framework/ui/layout/anchor.h"
#include "framework/ui/layout_revision.h"
#include "framework/ui/on_demand.h"
#include "framework/ui/style/css.h"
#include "framework/ui/text/text_events.h"
#include "framework/ui/text/widget_text.h"
#include "framework/ui/turn_limit.h"
#include "framework/ui/widget_image.h"
#include "framework/ui/widget_state.h"
#include "framework/util/hash.h"
#include "framework/window/input_event.h"

#include <functional>
#include <unordered_map>
#include <utility>

/// A node of the interface. This header is an index: each section names the file that holds its operations.
///
/// Widgets are owned by shared pointers; a parent and its children hold each other until `destroy`. Script thread
/// only. Nearly every change may run script callbacks, and those may change or destroy any widget: hold what you
/// walk over.
class UIWidget : public LuaObject, public CensusWidget {
public:
    // Life cycle: widget.cpp

    UIWidget();
    ~UIWidget() override;

    /// Leaves the parent and tears the subtree down, children first. The object lives on while it is referenced.
    void destroy();
    bool isDestroyed() const { return m_flags.destroyed; }
    /// Runs once, before "onDestroy". Replaces a callback of the same name.
    void addOnDestroyCallback(const std::string& name, std::function<void()> callback);
    void removeOnDestroyCallback(const std::string& name);

    /// Also makes the widget the parent's script field of that name.
    void setId(std::string_view id);
    const std::string& getId() const { return m_id; }
    /// The script line that created the widget.
    const std::string& getSource() const { return m_source; }
    UIWidgetPtr asUIWidget() { return static_self_cast<UIWidget>(); }
    Description describeForCensus() const override;

    // The tree: widget_tree.cpp. Indexes count from 1; 0 and below count back from the end. Later children lie on top.

    void addChild(const UIWidgetPtr& child);
    void insertChild(int index, const UIWidgetPtr& child);
    /// Adds a child made from markup: at the index left by `insert`, once, and otherwise at the end.
    void addCreatedChild(const UIWidgetPtr& child);
    /// Sets that index, or with -1 clears it, and gives the former one.
    int exchangeInsertIndex(int index) { return std::exchange(m_insertIndex, index); }
    void removeChild(const UIWidgetPtr& child);
    void removeChildByIndex(int index);
    void removeChildren();
    void destroyChildren();
    void setParent(const UIWidgetPtr& parent);
    void moveChildToIndex(const UIWidgetPtr& child, int index);
    void reorderChildren(const UIWidgetList& children);
    void raiseChild(const UIWidgetPtr& child);
    void lowerChild(const UIWidgetPtr& child);
    void raise();
    void lower();

    // Queries: widget_queries.cpp. Where several children qualify, the topmost is found.

    const UIWidgetPtr& getParent() const { return m_parent; }
    UIWidgetPtr getRootParent();
    /// The list itself: copy it before a walk that can run scripts.
    const UIWidgetList& getChildren() const { return m_children; }
    UIWidgetList getReverseChildren() const { return {m_children.rbegin(), m_children.rend()}; }
    int getChildCount() const { return static_cast<int>(m_children.size()); }
    bool hasChildren() const { return !m_children.empty(); }
    bool hasChild(const UIWidgetPtr& child) const { return child && child->m_parent.get() == this; }
    /// Without a child, the widget's own index. -1 for a stranger, or without a parent.
    int getChildIndex(const UIWidgetPtr& child = nullptr) const;
    UIWidgetPtr getFirstChild() const { return getChildByIndex(1); }
    UIWidgetPtr getLastChild() const { return getChildByIndex(-1); }
    UIWidgetPtr getChildAfter(const UIWidgetPtr& child) const;
    UIWidgetPtr getChildBefore(const UIWidgetPtr& child) const;
    UIWidgetPtr getNextWidget() const;
    UIWidgetPtr getPrevWidget() const;
    UIWidgetPtr getChildById(std::string_view id) const;
    UIWidgetPtr getChildByIndex(int index) const;
    UIWidgetPtr getChildByPos(Point point) const;
    UIWidgetPtr getChildByState(Fw::WidgetState state) const;
    UIWidgetPtr getChildByStyleName(std::string_view styleName) const;
    UIWidgetPtr getNearestChild(Point point) const;
    /// The child that has the hovered widget's id.
    UIWidgetPtr getHoveredChild() const;
    UIWidgetPtr recursiveGetChildById(std::string_view id) const;
    UIWidgetPtr recursiveGetChildByPos(Point point, bool wantsPhantom) const;
    UIWidgetPtr recursiveGetChildByState(Fw::WidgetState state, bool wantsPhantom) const;
    UIWidgetList recursiveGetChildren() const;
    UIWidgetList recursiveGetChildrenByPos(Point point) const;
    UIWidgetList recursiveGetChildrenByMarginPos(Point point) const;
    UIWidgetList recursiveGetChildrenByState(Fw::WidgetState state) const;
    UIWidgetList recursiveGetChildrenByStyleName(std::string_view styleName) const;
    /// Looks among the children of this widget, then of each ancestor.
    UIWidgetPtr backwardsGetWidgetById(std::string_view id) const;

    // Focus, locks and grabs: widget_focus.cpp

    void focusChild(const UIWidgetPtr& child, Fw::FocusReason reason);
    void focusNextChild(Fw::FocusReason reason, bool rotate = false);
    void focusPreviousChild(Fw::FocusReason reason, bool rotate = false);
    void focus();
    /// Focuses the widget and each of its ancestors, as the mouse does.
    void focusOnPress();
    void setFocusable(bool focusable);
    void setLastFocusReason(Fw::FocusReason reason) { m_lastFocusReason = reason; }
    void setAutoFocusPolicy(Fw::AutoFocusPolicy policy) { m_autoFocusPolicy = policy; }
    bool isFocusable() const { return m_flags.focusable; }
    const UIWidgetPtr& getFocusedChild() const { return m_focusedChild; }
    Fw::FocusReason getLastFocusReason() const { return m_lastFocusReason; }
    Fw::AutoFocusPolicy getAutoFocusPolicy() const { return m_autoFocusPolicy; }

    /// Disables all other children. Locks form a stack; the end of the last one enables every child.
    void lockChild(const UIWidgetPtr& child);
    void unlockChild(const UIWidgetPtr& child);
    bool isChildLocked(const UIWidgetPtr& child) const;
    void lock();
    void unlock();
    void grabMouse();
    void ungrabMouse();
    void grabKeyboard();
    void ungrabKeyboard();

    // States: widget_states.cpp. "Explicitly" is the widget's own setting; the state also depends on its ancestors.

    void setEnabled(bool enabled);
    void setDisabled(bool disabled) { setEnabled(!disabled); }
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void showChildren();
    void hideChildren();
    void setOn(bool on);
    void setChecked(bool checked);
    /// Recomputes one bit. An HTML widget takes its hover and pressed states from `htmlValue`.
    void updateState(Fw::WidgetState state, bool htmlValue = false);
    void updateStates();

    bool hasState(Fw::WidgetState state) const { return state != Fw::InvalidState && (m_states & state) != 0; }
    bool isExplicitlyEnabled() const { return m_flags.enabled; }
    bool isExplicitlyVisible() const { return m_flags.visible; }
    bool isEnabled() const { return !isDisabled(); }
    bool isVisible() const { return !isHidden(); }
    bool isEffectivelyVisible() const { return isVisible() || getDisplay() != DisplayType::None; }
    bool isActive() const { return hasState(Fw::ActiveState); }
    bool isFocused() const { return hasState(Fw::FocusState); }
    bool isHovered(bool checkChildren = false) const;
    bool isChildHovered() const { return getHoveredChild() != nullptr; }
    bool isPressed() const { return hasState(Fw::PressedState); }
    bool isDisabled() const { return hasState(Fw::DisabledState); }
    bool isChecked() const { return hasState(Fw::CheckedState); }
    bool isOn() const { return hasState(Fw::OnState); }
    bool isFirst() const { return hasState(Fw::FirstState); }
    bool isMiddle() const { return hasState(Fw::MiddleState); }
    bool isLast() const { return hasState(Fw::LastState); }
    bool isAlternate() const { return hasState(Fw::AlternateState); }
    bool isDragging() const { return hasState(Fw::DraggingState); }
    bool isHidden() const { return hasState(Fw::HiddenState); }

    // Styles: widget_style.cpp, with the tables of keys in style/

    void setStyle(std::string_view styleName);
    /// Keeps the node itself, not a copy.
    void setStyleFromNode(const QVMLNodePtr& styleNode);
    /// Applies the keys without keeping them. A bad value is logged and ends the reading.
    void applyStyle(const QVMLNodePtr& styleNode);
    /// Applies the keys and adds them to the widget's style.
    void mergeStyle(const QVMLNodePtr& styleNode);
    /// As `mergeStyle`, for a node that like widgets share and that nobody changes once made: the widget's style holds
    /// its keys themselves, not copies, as nothing edits a key of a widget's style in place.
    void mergeSharedStyle(const QVMLNodePtr& styleNode);
    /// On (the default), `mergeSharedStyle` keeps the shared node's keys, and a widget's style made from its class's
    /// holds the class's keys but for those of script; off, both copy every key. Tests turn it off to compare the two.
    static inline bool keepsKeysOfSharedStyles = true;
    /// Applies the "$" blocks that match the current states.
    void updateStyle();
    const QVMLNodePtr& getStyle() const { return m_style; }
    std::string getStyleName() const;
    bool isFirstOnStyle() const { return m_flags.firstOnStyle; }

    // Geometry and the box model: widget_geometry.cpp

    /// Applies the size limits and updates the layouts; the callbacks follow at the end of the turn.
    /// False when nothing changed.
    bool setRect(const Rect& rect);
    /// While held, changes of the rect set off no geometry callback; the release sets off one for the change from
    /// where the rect lay when the hold began, if it lies elsewhere by then. For a layout made again from the start,
    /// whose steps on the way are nothing that scripts should hear of.
    void holdGeometryEvents();
    bool holdsGeometryEvents() const { return m_pending.geometryHeld; }
    void releaseGeometryEvents();
    /// Moves the rect at once; layouts and callbacks follow at the end of the turn.
    void move(int x, int y);
    void setX(int x) { move(x, getY()); }
    void setY(int y) { move(getX(), y); }
    void setPosition(Point position) { move(position.x, position.y); }
    void setSize(Size size) { setRect({getPosition(), size}); }
    void resize(int width, int height) { setSize({width, height}); }
    void resizeWidth(int width) { resize(width, getHeight()); }
    void resizeHeight(int height) { resize(getWidth(), height); }
    void bindRectToParent();
    void setMinSize(Size size);
    void setMaxSize(Size size);
    void setMinWidth(int width) { setMinSize({width, getMinHeight()}); }
    void setMaxWidth(int width) { setMaxSize({width, getMaxHeight()}); }
    void setMinHeight(int height) { setMinSize({getMinWidth(), height}); }
    void setMaxHeight(int height) { setMaxSize({getMaxWidth(), height}); }
    void setMargin(int margin) { setMarginOf(AllSides, margin); }
    void setMarginHorizontal(int margin) { setMarginOf(LeftSide | RightSide, margin); }
    void setMarginVertical(int margin) { setMarginOf(TopSide | BottomSide, margin); }
    /// Off, a padding set to the value that it holds has the page's boxes measured again, as a changed one does. On
    /// (the default) only the widget's own layout runs again; tests turn it off to compare the two.
    static inline bool skipsUnchangedBoxValues = true;
    /// On (the default), a state change that leaves no state block to apply or take back keeps no node of them; off,
    /// an empty node is made and kept each time. Tests turn it off to compare the two.
    static inline bool skipsEmptyStateStyles = true;
    /// On (the default), a style that holds only the keys naming its class, as a bare class's does, is not walked by
    /// the key readers, none of which reads them; off, every reader walks it. Tests turn it off to compare the two.
    static inline bool skipsReadersOfRegistryKeys = true;
    /// On (the default), `updateStates` reads every computed state in one walk up the tree and updates only those
    /// whose bit would change; off, each state is computed and compared on its own. Tests turn it off to compare the
    /// two.
    static inline bool readsStatesInOneWalk = true;
    void setMarginTop(int margin) { setMarginOf(TopSide, margin); }
    void setMarginRight(int margin) { setMarginOf(RightSide, margin); }
    void setMarginBottom(int margin) { setMarginOf(BottomSide, margin); }
    void setMarginLeft(int margin) { setMarginOf(LeftSide, margin); }
    void setMarginTopAuto() { setAutoMarginOf(TopSide); }
    void setMarginRightAuto() { setAutoMarginOf(RightSide); }
    void setMarginBottomAuto() { setAutoMarginOf(BottomSide); }
    void setMarginLeftAuto() { setAutoMarginOf(LeftSide); }
    void setPadding(int padding) { setPaddingOf(AllSides, padding); }
    void setPaddingHorizontal(int padding) { setPaddingOf(LeftSide | RightSide, padding); }
    void setPaddingVertical(int padding) { setPaddingOf(TopSide | BottomSide, padding); }
    void setPaddingTop(int padding) { setPaddingOf(TopSide, padding); }
    void setPaddingRight(int padding) { setPaddingOf(RightSide, padding); }
    void setPaddingBottom(int padding) { setPaddingOf(BottomSide, padding); }
    void setPaddingLeft(int padding) { setPaddingOf(LeftSide, padding); }

    const Rect& getRect() const { return m_rect; }
    int getX() const { return m_rect.x(); }
    int getY() const { return m_rect.y(); }
    int getWidth() const { return m_rect.width(); }
    int getHeight() const { return m_rect.height(); }
    Point getPosition() const { return m_rect.topLeft(); }
    Point getCenter() const { return midpoint(m_rect); }
    Size getSize() const { return m_rect.size(); }
    const BoxModel& getBox() const { return m_box; }
    Size getMinSize() const { return m_box.minSize; }
    Size getMaxSize() const { return m_box.maxSize; }
    int getMinWidth() const { return m_box.minSize.width(); }
    int getMaxWidth() const { return m_box.maxSize.width(); }
    int getMinHeight() const { return m_box.minSize.height(); }
    int getMaxHeight() const { return m_box.maxSize.height(); }
    int getMarginTop() const { return m_box.margin.top; }
    int getMarginRight() const { return m_box.margin.right; }
    int getMarginBottom() const { return m_box.margin.bottom; }
    int getMarginLeft() const { return m_box.margin.left; }
    int getPaddingTop() const { return m_box.padding.top; }
    int getPaddingRight() const { return m_box.padding.right; }
    int getPaddingBottom() const { return m_box.padding.bottom; }
    int getPaddingLeft() const { return m_box.padding.left; }
    Rect getMarginRect() const { return m_box.marginRect(m_rect); }
    Rect getPaddingRect() const { return m_box.paddingRect(m_rect); }
    /// Holds the margin rects of the visible children, and is at least as large as the padding rect.
    Rect getChildrenRect() const;
    bool containsPoint(Point point) const { return m_rect.contains(point); }
    bool containsMarginPoint(Point point) const { return getMarginRect().contains(point); }
    bool containsPaddingPoint(Point point) const { return getPaddingRect().contains(point); }
    bool intersects(const Rect& rect) const { return touches(m_rect, rect); }
    bool intersectsMargin(const Rect& rect) const { return touches(getMarginRect(), rect); }
    bool intersectsPadding(const Rect& rect) const { return touches(getPaddingRect(), rect); }

    // Layouts and anchors: widget_layout.cpp. A widget's anchors live in its parent's layout.

    /// Throws for null.
    void setLayout(const UILayoutPtr& layout);
    const UILayoutPtr& getLayout() const { return m_layout; }
    /// Updates the widget's own layout now, and its parent's at the end of the turn.
    void updateLayout();
    void updateParentLayout();
    /// Holds the layout's updates back until the end of the turn.
    void disableUpdateTemporarily();
    /// Scrolls the children.
    void setVirtualOffset(Point offset);
    Point getVirtualOffset() const { return m_virtualOffset; }
    /// Keeps a box layout from stretching the widget.
    void setFixedSize(bool fixed);
    bool isFixedSize() const { return m_flags.fixedSize; }

    void addAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge);
    void removeAnchor(Fw::AnchorEdge anchoredEdge) { addAnchor(anchoredEdge, "none", Fw::AnchorNone); }
    void centerIn(std::string_view hookedWidgetId);
    void fill(std::string_view hookedWidgetId);
    void breakAnchors();
    /// Empties the list of anchors without a layout update.
    void clearAnchors();
    UIAnchorLayoutPtr getAnchoredLayout() const;
    bool hasAnchoredLayout() const { return getAnchoredLayout() != nullptr; }
    bool isAnchored() const;
    std::vector<UIAnchorPtr> getAnchorObjects() const;
    std::vector<Fw::AnchorEdge> getAnchors() const;
    Fw::AnchorEdge getAnchorType(Fw::AnchorEdge anchoredEdge) const;

    // Drawing: widget_drawing.cpp

    /// Records the widget and its subtree into the current pool.
    virtual void draw(const Rect& visibleRect, DrawPoolType pool);
    /// The widget's own layers. What a derived widget overrides.
    virtual void drawSelf(DrawPoolType pool);
    virtual void drawChildren(const Rect& visibleRect, DrawPoolType pool);
    /// Has the interface recorded again for the next frame.
    static void repaint();
    /// Takes effect in the next turn, except for the empty name.
    virtual void setShader(std::string_view name);
    virtual bool hasShader() const { return m_shader != nullptr; }
    void setOpacity(float opacity);
    void setRotation(float degrees) { setAndRepaint(m_rotation, degrees); }
    void setClipping(bool clipping) { m_flags.clipping = clipping; }
    float getOpacity() const { return m_opacity; }
    float getRotation() const { return m_rotation; }
    bool isClipping() const;
    void setBackgroundDrawOrder(uint8_t order) { m_background.drawOrder = toDrawOrder(order); }
    void setImageDrawOrder(uint8_t order) { m_image.edit().drawOrder = toDrawOrder(order); }
    void setIconDrawOrder(uint8_t order) { m_icon.edit().drawOrder = toDrawOrder(order); }
    void setTextDrawOrder(uint8_t order) { m_text.drawOrder = toDrawOrder(order); }
    void setBorderDrawOrder(uint8_t order) { m_border.edit().drawOrder = toDrawOrder(order); }

    // Background, border and icon: widget_decoration.cpp. An X or Y offset moves only that edge of its rect.

    void setBackgroundColor(Color color) { setAndRepaint(m_background.color, color); }
    void setBackgroundRect(const Rect& rect) { setAndRepaint(m_background.rect, rect); }
    void setBackgroundOffsetX(int x);
    void setBackgroundOffsetY(int y);
    void setBackgroundOffset(Point offset) { setBackgroundRect({offset, getBackgroundSize()}); }
    void setBackgroundSize(Size size) { setBackgroundRect({getBackgroundOffset(), size}); }
    void setBackgroundWidth(int width) { setBackgroundSize({width, getBackgroundHeight()}); }
    void setBackgroundHeight(int height) { setBackgroundSize({getBackgroundWidth(), height}); }
    Color getBackgroundColor() const { return m_background.color; }
    Rect getBackgroundRect() const { return m_background.rect; }
    int getBackgroundOffsetX() const { return m_background.rect.x(); }
    int getBackgroundOffsetY() const { return m_background.rect.y(); }
    Point getBackgroundOffset() const { return m_background.rect.topLeft(); }
    Size getBackgroundSize() const { return m_background.rect.size(); }
    int getBackgroundWidth() const { return m_background.rect.width(); }
    int getBackgroundHeight() const { return m_background.rect.height(); }

    void setBorderWidth(int width);
    void setBorderWidthTop(int width) { setAndRepaint(m_border.edit().width.top, width); }
    void setBorderWidthRight(int width) { setAndRepaint(m_border.edit().width.right, width); }
    void setBorderWidthBottom(int width) { setAndRepaint(m_border.edit().width.bottom, width); }
    void setBorderWidthLeft(int width) { setAndRepaint(m_border.edit().width.left, width); }
    void setBorderColor(Color color);
    void setBorderColorTop(Color color) { setAndRepaint(m_border.edit().color.top, color); }
    void setBorderColorRight(Color color) { setAndRepaint(m_border.edit().color.right, color); }
    void setBorderColorBottom(Color color) { setAndRepaint(m_border.edit().color.bottom, color); }
    void setBorderColorLeft(Color color) { setAndRepaint(m_border.edit().color.left, color); }
    const Edges<int>& getBorderWidths() const { return m_border->width; }
    int getBorderTopWidth() const { return m_border->width.top; }
    int getBorderRightWidth() const { return m_border->width.right; }
    int getBorderBottomWidth() const { return m_border->width.bottom; }
    int getBorderLeftWidth() const { return m_border->width.left; }
    Color getBorderTopColor() const { return m_border->color.top; }
    Color getBorderRightColor() const { return m_border->color.right; }
    Color getBorderBottomColor() const { return m_border->color.bottom; }
    Color getBorderLeftColor() const { return m_border->color.left; }

    /// Takes effect in the next turn.
    void setIcon(const std::string& path);
    void setIconColor(Color color) { setAndRepaint(m_icon.edit().color, color); }
    void setIconOffsetX(int x) { setAndRepaint(m_icon.edit().offset.x, x); }
    void setIconOffsetY(int y) { setAndRepaint(m_icon.edit().offset.y, y); }
    void setIconOffset(Point offset) { setAndRepaint(m_icon.edit().offset, offset); }
    void setIconRect(const Rect& rect) { setAndRepaint(m_icon.edit().rect, rect); }
    void setIconSize(Size size) { setIconRect({m_icon->rect.topLeft(), size}); }
    void setIconWidth(int width) { setIconSize({width, getIconHeight()}); }
    void setIconHeight(int height) { setIconSize({getIconWidth(), height}); }
    void setIconClip(const Rect& clip) { setAndRepaint(m_icon.edit().clip, clip); }
    void setIconAlign(Fw::AlignmentFlag align) { setAndRepaint(m_icon.edit().align, align); }
    Color getIconColor() const { return m_icon->color; }
    /// The corner of the icon rect, not what `setIconOffset` stored; scripts rely on that.
    Point getIconOffset() const { return m_icon->rect.topLeft(); }
    int getIconOffsetX() const { return m_icon->rect.x(); }
    int getIconOffsetY() const { return m_icon->rect.y(); }
    Rect getIconRect() const { return m_icon->rect; }
    Size getIconSize() const { return m_icon->rect.size(); }
    int getIconWidth() const { return m_icon->rect.width(); }
    int getIconHeight() const { return m_icon->rect.height(); }
    Rect getIconClip() const { return m_icon->clip; }
    Fw::AlignmentFlag getIconAlign() const { return m_icon->align; }

    // The image: widget_decoration.cpp

    /// A widget without a size, or with auto-resize, takes the size of the picture.
    void setImageSource(std::string_view source, bool base64 = false);
    void setImageClip(const Rect& clip) { editImage().clip = clip; }
    void setImageRect(const Rect& rect) { editImage().rect = rect; }
    void setImageOffsetX(int x) { editImage().rect.setLeft(x); }
    void setImageOffsetY(int y) { editImage().rect.setTop(y); }
    void setImageOffset(Point offset) { editImage().rect.moveTo(offset); }
    void setImageSize(Size size) { editImage().rect.setSize(size); }
    void setImageWidth(int width) { editImage().rect.setWidth(width); }
    void setImageHeight(int height) { editImage().rect.setHeight(height); }
    void setImageColor(Color color) { m_image.edit().color = color; }
    void setImageFixedRatio(bool fixedRatio) { editImage().fixedRatio = fixedRatio; }
    void setImageRepeated(bool repeated) { editImage().repeated = repeated; }
    void setImageSmooth(bool smooth) { m_image.edit().smooth = smooth; }
    void setImageAutoResize(bool autoResize) { m_image.edit().autoResize = autoResize; }
    void setImageIndividualAnimation(bool individual) { m_image.edit().individualAnimation = individual; }
    void setImageBorder(int border) { editImageBorder() = Edges<int>::all(border); }
    void setImageBorderTop(int border) { editImageBorder().top = border; }
    void setImageBorderRight(int border) { editImageBorder().right = border; }
    void setImageBorderBottom(int border) { editImageBorder().bottom = border; }
    void setImageBorderLeft(int border) { editImageBorder().left = border; }
    const std::string& getImageSource() const { return m_image->source; }
    Rect getImageClip() const { return m_image->clip; }
    Rect getImageRect() const { return m_image->rect; }
    int getImageOffsetX() const { return m_image->rect.x(); }
    int getImageOffsetY() const { return m_image->rect.y(); }
    Point getImageOffset() const { return m_image->rect.topLeft(); }
    Size getImageSize() const { return m_image->rect.size(); }
    int getImageWidth() const { return m_image->rect.width(); }
    int getImageHeight() const { return m_image->rect.height(); }
    Color getImageColor() const { return m_image->color; }
    bool isImageFixedRatio() const { return m_image->fixedRatio; }
    bool isImageSmooth() const { return m_image->smooth; }
    bool isImageAutoResize() const { return m_image->autoResize; }
    int getImageBorderTop() const { return m_image->border.top; }
    int getImageBorderRight() const { return m_image->border.right; }
    int getImageBorderBottom() const { return m_image->border.bottom; }
    int getImageBorderLeft() const { return m_image->border.left; }
    int getImageTextureWidth() const;
    int getImageTextureHeight() const;

    // Text, in Latin-1: widget_text.cpp

    void setText(std::string_view text, bool dontFireLuaEvent = false);
    /// Takes the markup of text/markup.h.
    void setColoredText(std::string_view markup, bool dontFireLuaEvent = false);
    void clearText() { setText(""); }
    /// Lays the text out again. A widget without a size, or with auto-resize, takes the size of the text.
    virtual void updateText();
    virtual bool isTextEdit() const { return false; }
    bool resizeToText();
    void setColor(Color color);
    void setFont(std::string_view name);
    void setTTFFont(const std::string& file, int size, int strokeWidth, Color strokeColor);
    /// Rasterises a TrueType font again with this outline; does nothing to other fonts.
    void setStroke(int width, Color color);
    void setFontScale(float scale);
    void setTextAlign(Fw::AlignmentFlag align) { setAndUpdateText(m_text.align, align); }
    void setTextOffset(Point offset) { setAndUpdateText(m_text.offset, offset); }
    void setTextWrap(bool wrap) { setAndUpdateText(m_text.wrap, wrap); }
    void setTextAutoResize(bool autoResize);
    void setTextHorizontalAutoResize(bool autoResize) { setAndUpdateText(m_text.horizontalAutoResize, autoResize); }
    void setTextVerticalAutoResize(bool autoResize) { setAndUpdateText(m_text.verticalAutoResize, autoResize); }
    void setTextOnlyUpperCase(bool upperCase);
    void setTextOverflowLength(uint16_t length);
    void setTextOverflowCharacter(std::string_view mark);
    /// A change shows at the next layout of the text.
    TextWrapOptions& editTextWrapOptions() { return m_text.wrapOptions; }
    const std::string& getText() const { return m_text.text; }
    const std::string& getDrawText() const { return m_text.drawText; }
    Color getColor() const { return m_color; }
    /// The name; empty without a font.
    std::string getFont() const;
    Fw::AlignmentFlag getTextAlign() const { return m_text.align; }
    Point getTextOffset() const { return m_text.offset; }
    Size getTextSize() const { return m_text.size; }
    bool isTextWrap() const { return m_text.wrap; }
    const WidgetText& getTextState() const { return m_text; }
    /// Raw access, for the HTML layout passes: nothing is laid out again.
    WidgetText& editTextState() { return m_text; }

    void setEventListener(WidgetEvents events);
    void removeEventListener(WidgetEvents events);
    bool hasEventListener(WidgetEvents events) const { return (m_eventListeners & events) != 0; }
    /// The text of the event under a point, or nothing.
    std::string getTextByPos(Point point) const { return m_textEvents->getTextAt(point); }

    // CSS properties: widget_css.cpp

    const CssStyle& getCss() const { return *m_css; }
    /// Raw access, for the HTML layout passes: nothing is scheduled.
    CssStyle& editCss();
    /// For the width and height specs alone. No placement reads them, only the rect that they lead to, so this counts
    /// as a layout change of the widget but not as a move.
    CssStyle& editSizeSpecs();
    /// These take a CSS length, such as "20", "50%" or "auto".
    void setWidth(std::string_view width) { setSizeFromText(true, width); }
    void setHeight(std::string_view height) { setSizeFromText(false, height); }
    void setSizeFromText(bool isWidth, std::string_view text);
    /// A fixed length resizes the widget at once; any other is left to the HTML size pass.
    void applySize(bool isWidth, SizeUnit unit, int value);
    /// The paddings that a fixed length of a page box holds along its axis, as a load of its markup leaves them: a load
    /// styles the height before the paddings and the width after them, and an absolute box's sizes once more when it
    /// styles the position, after both. A script's size, and paddings that a script gives later, come out the same.
    int paddingsOfFixedLength(bool isWidth) const;
    void setLineHeight(std::string_view text);
    void setOffsetFromText(std::string_view side, std::string_view text);
    void setTop(int offset) { setOffset(editCss().offsets.top, offset); }
    void setRight(int offset) { setOffset(editCss().offsets.right, offset); }
    void setBottom(int offset) { setOffset(editCss().offsets.bottom, offset); }
    void setLeft(int offset) { setOffset(editCss().offsets.left, offset); }
    /// `DisplayType::None` hides the widget, and leaving it shows the widget.
    void setDisplay(DisplayType display);
    /// Switches between no display and the one that the widget had.
    void setConditionIf(bool condition);
    /// Sets the clipping; "scroll" also puts a "VerticalScrollBar" beside the widget, for the rest of its life.
    void setOverflow(std::string_view text);
    void setPlacement(std::string_view text);
    void setPositionType(PositionType type);
    void setFloat(FloatType type);
    void setClear(ClearType type);
    void setJustifyItems(JustifyItems justify);
    void setFlexDirection(FlexDirection direction);
    void setFlexWrap(FlexWrap wrap);
    void setJustifyContent(JustifyContent justify);
    void setAlignItems(AlignItems align);
    void setAlignContent(AlignContent align);
    void setGap(int rowGap, int columnGap);
    void setRowGap(int gap) { setGap(gap, m_css->flex.columnGap); }
    void setColumnGap(int gap) { setGap(m_css->flex.rowGap, gap); }
    void setOrder(int order);
    void setFlexGrow(float grow);
    void setFlexShrink(float shrink);
    void setFlexBasis(FlexBasis basis);
    void setAlignSelf(AlignSelf align);
    DisplayType getDisplay() const { return m_css->display; }
    OverflowType getOverflow() const { return m_css->overflow; }

    // The HTML document: widget_html.cpp. On other widgets these do nothing and find nothing.

    void setHtmlHooks(HtmlHooksPtr hooks);
    const HtmlHooksPtr& getHtmlHooks() const { return m_html; }
    /// Where the page layouts' inputs in and below this widget last changed.
    const LayoutStamps& getLayoutStamps() const { return m_layoutStamps; }
    /// The place of the first child whose own stamp moved since the last call, as far as any did, and forgets it: the
    /// anchor layout looks at its settled children from there on. Past the end of the list when none moved.
    size_t takeFirstPlacedChild() { return std::exchange(m_firstPlacedChild, SIZE_MAX); }
    /// Records a change of what the page layouts read of this widget, which its ancestors' layouts see too.
    void noteLayoutChange()
    {
        stampAncestors(layout_revision::advance());
        notePlacementChange();
    }
    /// Records a change that only the anchor layout reads: a move, a new scroll offset.
    void notePlacementChange()
    {
        m_layoutStamps.own = m_layoutStamps.ownButHeight = ++placement_revision::counter;
        stampParentPlacement();
    }
    bool isOnHtml() const { return m_html != nullptr; }
    std::string getHtmlId() const;
    void scheduleHtmlTask(HtmlTask task);
    void updateFitContentAncestors(bool schedulePositions);
    void invalidateFitContentHeight();
    void updateParentFlexLayout();
    /// After a minimum or maximum size changed: the page lays the box out again within its new limits.
    void updateAfterLimitChange();
    /// For a node that holds a text already when it gets its widget.
    void applyWhiteSpace();
    UIWidgetPtr append(const std::string& html);
    UIWidgetPtr prepend(const std::string& html) { return insert(1, html); }
    UIWidgetPtr insert(int index, const std::string& html);
    /// Replaces the children, and destroys those of any widget.
    UIWidgetPtr html(const std::string& html);
    /// Destroys what the selector finds, and gives the number.
    size_t remove(const std::string& selector);
    UIWidgetPtr querySelector(const std::string& selector);
    UIWidgetList querySelectorAll(const std::string& selector);

    // Input and sounds: widget_events.cpp

    /// A phantom lets the mouse through to what lies below it.
    void setPhantom(bool phantom) { m_flags.phantom = phantom; }
    void setDraggable(bool draggable) { m_flags.draggable = draggable; }
    void setAutoRepeatDelay(int millis) { m_autoRepeatDelay = static_cast<uint16_t>(millis); }
    bool isPhantom() const { return m_flags.phantom; }
    bool isDraggable() const { return m_flags.draggable; }
    int getAutoRepeatDelay() const { return m_autoRepeatDelay; }
    Point getLastClickPosition() const { return m_lastClickPosition; }
    /// `event` is a `WidgetSound`. An id of 0 or less removes the sound.
    void addSound(int event, int soundId);
    /// An event of 0 or less removes all sounds.
    void removeSound(int event);
    void setClickSound(int soundId) { addSound(ClickSound, soundId); }
    void playSound(int event) const;

    /// These offer a key along the focus chain, deepest widget first. True when one handled it.
    bool propagateOnKeyText(std::string_view text);
    bool propagateOnKeyDown(uint8_t keyCode, int modifiers);
    bool propagateOnKeyPress(uint8_t keyCode, int modifiers, int autoRepeatTicks);
    bool propagateOnKeyUp(uint8_t keyCode, int modifiers);
    /// Appends the widgets that get a press, a release or the wheel, deepest first. True when they cover the point.
    bool propagateOnMouseEvent(Point point, UIWidgetList& widgets, bool checkPoint = false);
    /// Appends every widget under the point, each after its children.
    void propagateOnMouseMove(Point point, UIWidgetList& widgets);

    // Events: widget_events.cpp. Each calls the script field of its name. An override calls the base first, and stops
    // when that returns true.

    virtual void onGeometryChange(const Rect& oldRect, const Rect& newRect);
    virtual void onLayoutUpdate();
    virtual void onFocusChange(bool focused, Fw::FocusReason reason);
    virtual void onChildFocusChange(const UIWidgetPtr& focused, const UIWidgetPtr& unfocused, Fw::FocusReason reason);
    virtual void onHoverChange(bool hovered);
    virtual void onVisibilityChange(bool visible);
    virtual bool onDragEnter(Point mousePos);
    virtual bool onDragLeave(const UIWidgetPtr& droppedOn, Point mousePos);
    virtual bool onDragMove(Point mousePos, Point mouseMoved);
    virtual bool onDrop(const UIWidgetPtr& dragged, Point mousePos);
    virtual bool onKeyText(std::string_view text);
    virtual bool onKeyDown(uint8_t keyCode, int modifiers);
    virtual bool onKeyPress(uint8_t keyCode, int modifiers, int autoRepeatTicks);
    virtual bool onKeyUp(uint8_t keyCode, int modifiers);
    virtual bool onMousePress(Point mousePos, Fw::MouseButton button);
    virtual bool onMouseRelease(Point mousePos, Fw::MouseButton button);
    virtual bool onMouseMove(Point mousePos, Point mouseMoved);
    virtual bool onMouseWheel(Point mousePos, Fw::MouseWheelDirection direction);
    virtual bool onClick(Point mousePos);
    virtual bool onDoubleClick(Point mousePos);
    virtual void onTextHoverChange(std::string_view text, bool hovered);
    virtual void onTextChange(std::string_view text, std::string_view oldText);
    virtual void onFontChange(std::string_view font);

protected:
    /// Reads the keys of a style; may throw. An override calls the base first.
    virtual void onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode);
    /// For the keys of a derived class; runs after the common ones.
    virtual void parseCustomStyle(const QVMLNodePtr& /*styleNode*/) {}
    /// Lets a derived class release what it runs, just before "onDestroy".
    virtual void onDestroy() {}

    // The layers of `drawSelf`, in its order.
    void drawBackground(const Rect& rect) const { m_background.draw(rect); }
    void drawImage(const Rect& rect);
    void drawIcon(const Rect& rect) const { m_icon->draw(rect); }
    void drawText(const Rect& rect);
    void drawBorder(const Rect& rect) const { m_border->draw(rect); }

    /// An HTML text node wraps by the options of its parent.
    TextWrapOptions& getEffectiveWrapOptions();
    bool hasTextListener() const { return hasEventListener(TextClickEvent) || hasEventListener(TextHoverEvent); }
    /// Takes the event markup out of the text, when a listener is on and the text has no events yet.
    void parseTextEvents();
    /// `glyphs` are the screen rects of the bytes of the drawn text.
    void updateTextEventRegions(std::span<const Rect> glyphs);
    void drawTextUnderlines() const { m_textEvents->drawUnderlines(m_color); }
    /// Takes the size of a text with the paddings, on each axis that has no size yet or follows the text.
    void autoResizeToText(Size textSize, float scale);
    Size getTextBoxSize(Size textSize, float scale) const;
    /// Shows a picture that the widget made itself, or none. Sizes the widget as `setImageSource` does.
    void setImageTexture(const TexturePtr& texture);

    template<class T>
    static void setAndRepaint(T& setting, const T& value)
    {
        setting = value;
        repaint();
    }

    WidgetText m_text;

private:
    struct Flags {
        bool enabled = true;
        bool visible = true;
        bool focusable = true;
        bool fixedSize = false;
        bool phantom = false;
        bool draggable = false;
        bool clipping = false;
        bool destroyed = false;
        bool customId = false;
        bool firstOnStyle = true;
    };

    /// Which of the widget's deferred tasks are waiting for the end of the turn; each is posted at most once.
    struct Pending {
        bool geometryChange = false;
        bool move = false;
        bool restyle = false;
        bool indexStates = false;
        bool layoutRelease = false;
        bool geometryHeld = false; ///< See `holdGeometryEvents`.
    };

    struct Extras {
        std::unordered_map<int, int> sounds;
        std::unordered_map<std::string, std::function<void()>> onDestroyCallbacks;
        std::weak_ptr<UIWidget> scrollBar;
        /// Where the rect lay when the first change that a hold kept from the callbacks was made.
        std::optional<Rect> heldGeometryFrom;
    };

    void internalDestroy();
    /// Runs the work at the end of the turn, unless `pending` says that it is waiting already. The work goes into the
    /// deferred callback as it is, so that one block holds it.
    template<class Work>
    void deferOnce(bool Pending::*pending, Work&& work)
    {
        if (std::exchange(m_pending.*pending, true))
            return;
        TurnLimit::defer([self = asUIWidget(), pending, work = std::forward<Work>(work)]() mutable {
            self->m_pending.*pending = false;
            work();
        });
    }
    void deferGeometryChange(const Rect& oldRect);
    bool admitFollowUp();

    bool canAdopt(const UIWidgetPtr& child) const;
    bool takeFromParent(const UIWidgetPtr& child);
    void linkChild(size_t position, const UIWidgetPtr& child);
    void unlinkChild(const UIWidgetPtr& child);
    UIWidgetList unlinkChildren();
    void shiftChild(const UIWidgetPtr& child, size_t position);
    void renumberChildren(size_t first, size_t end);
    /// Gives the stamp back, having set it on the parent and the grandparent, whose layouts read this widget too.
    uint64_t stampAncestors(uint64_t stamp);
    void stampChildList() { m_layoutStamps.childList = stampAncestors(layout_revision::advance()); }
    /// As `noteLayoutChange`, for a change of the size specs alone.
    void noteSizeSpecChange() { stampAncestors(layout_revision::advance()); }
    /// As `noteLayoutChange`, for a rect that only got taller or shorter.
    void noteHeightChange()
    {
        stampAncestors(layout_revision::advance());
        m_layoutStamps.own = ++placement_revision::counter;
        stampParentPlacement();
    }
    void stampParentPlacement()
    {
        if (m_parent) {
            m_parent->m_layoutStamps.childPlaced = m_layoutStamps.own;
            m_parent->m_firstPlacedChild =
                std::min(m_parent->m_firstPlacedChild, static_cast<size_t>(std::max(m_childIndex, 1) - 1));
        }
    }
    bool requireChild(const UIWidgetPtr& child) const;
    /// The widget's own CSS state, made from the shared default on the first write.
    CssStyle& ownCss();
    void forgetChildId(const UIWidget& child);
    void forgetChildField(const UIWidget& child);

    void focusNeighbour(int step, Fw::FocusReason reason, bool rotate);
    void enableLockHolder();

    std::optional<bool> computeState(Fw::WidgetState state, bool htmlValue) const;
    int computeStates() const;
    /// Counts the style applications begun by any widget: the only road by which updating a state that is not
    /// inherited runs other code.
    static inline uint64_t appliedStyles = 0;
    bool setState(Fw::WidgetState state, bool on);
    void updateChildrenIndexStates();

    void takeInitialFocus();
    void mergeStyleKeeping(const QVMLNodePtr& styleNode, bool keepsKeys);
    void updateStyleLater();
    QVMLNodePtr resolveStateStyle() const;

    void setMarginOf(int sides, int margin);
    void setAutoMarginOf(Side side);
    void setPaddingOf(int sides, int padding);
    /// `nested`: this widget is inside the moving container; `positionedAbove`: the container, or a box between it and
    /// this widget, is positioned.
    void shiftDescendants(Point offset, bool nested = false, bool positionedAbove = false);
    void notifyGeometryChange(const Rect& oldRect);
    UIAnchorLayoutPtr requireAnchoredLayout() const;

    bool autoResizeToImage();
    WidgetImage& editImage();
    Edges<int>& editImageBorder();

    template<class T>
    void setAndUpdateText(T& setting, const T& value)
    {
        if (std::exchange(setting, value) != value)
            updateStyledText();
    }
    void updateStyledText();
    void useFont(BitmapFontPtr font, std::string_view announcedName);
    void computeUnwrappedTextSize();
    void updateTextEventGlyphs();

    void setOffset(SizeSpec& spec, int pixels);
    void createScrollBar();

    std::string m_id;
    std::string m_source;
    Flags m_flags;
    Pending m_pending;
    int m_states = 0;

    // A widget is in its parent's list, at `m_childIndex`, exactly while `m_parent` is set.
    UIWidgetPtr m_parent;
    int m_childIndex = -1;
    int m_insertIndex = -1;
    UIWidgetList m_children;
    std::unordered_map<std::string, UIWidgetPtr, stdext::string_hash, std::equal_to<>> m_childrenById;
    UIWidgetList m_lockedChildren; ///< The last one holds the lock.
    UIWidgetPtr m_focusedChild;
    Fw::FocusReason m_lastFocusReason = Fw::ActiveFocusReason;
    Fw::AutoFocusPolicy m_autoFocusPolicy = Fw::AutoFocusLast;

    uint8_t m_eventListeners = 0;
    uint16_t m_autoRepeatDelay = 500;
    Point m_lastClickPosition;
    std::optional<int64_t> m_firstClickMillis; ///< Of a press that a second one may turn into a double click.

    Rect m_rect;
    BoxModel m_box;
    Point m_virtualOffset;
    UILayoutPtr m_layout;

    QVMLNodePtr m_style;
    QVMLNodePtr m_stateStyle; ///< What the last `updateStyle` applied.
    int m_styleDepth = 0;     ///< How many `applyStyle` calls are running.
    TurnLimit m_deferredRestyles;
    TurnLimit m_followUps;

    Color m_color;
    float m_opacity = 1.0F;
    float m_rotation = 0.0F;
    PainterShaderProgramPtr m_shader;
    WidgetBackground m_background;
    OnDemand<WidgetBorder> m_border;
    OnDemand<WidgetIcon> m_icon;
    OnDemand<WidgetImage> m_image;
    OnDemand<TextEvents> m_textEvents;
    OnDemand<CssStyle> m_css;
    OnDemand<Extras> m_extras;
    HtmlHooksPtr m_html;
    LayoutStamps m_layoutStamps;
    size_t m_firstPlacedChild = SIZE_MAX; ///< See `takeFirstPlacedChild`.
};
