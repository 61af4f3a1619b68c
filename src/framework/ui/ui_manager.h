#pragma once

#include "framework/graphics/draw/draw_pool_type.h"
#include "framework/qvml/qvml_document.h"
#include "framework/ui/declarations.h"
#include "framework/ui/style/style_registry.h"
#include "framework/ui/turn_limit.h"
#include "framework/ui/widget_leak_check.h"
#include "framework/window/input_event.h"

/// Owns the root widget and the styles, builds widgets from markup and routes the input to them.
/// Script thread only, `render` included: a text that is laid out while it is drawn can reach scripts.
class UIManager {
public:
    // Life cycle: ui_manager.cpp

    void init();
    void terminate();
    /// Records the whole interface as one frame of the pool.
    void render(DrawPoolType pool = DrawPoolType::FOREGROUND) const;

    const UIWidgetPtr& getRootWidget() const { return m_rootWidget; }
    void setDebugBoxesDrawing(bool enabled) { m_drawDebugBoxes = enabled; }
    bool isDrawingDebugBoxes() const { return m_drawDebugBoxes; }

    /// For a widget that was shown, hidden, added or removed.
    void onWidgetVisibilityChange(const UIWidget& widget);
    void onWidgetDestroy(const UIWidgetPtr& widget);

    // Styles and markup: ui_loading.cpp. Failures are logged and give false or null, unless said otherwise.

    /// Also forgets the variables.
    void clearStyles();
    /// With `checkDeviceStyles`, "dir/name" is followed by its variants "dir/desktop.name" and "dir/linux.name".
    bool importStyle(const std::string& file, bool checkDeviceStyles = false);
    QVMLNodePtr getStyle(std::string_view styleName) { return m_styles.find(styleName); }
    std::string getStyleName(std::string_view styleName);
    std::string getStyleClass(std::string_view styleName);
    /// What the documents loaded so far have defined.
    const QVMLVariables& getVariables() const { return m_variables; }

    /// The variants "name.desktop" and "name.linux" add their styles, and may replace the main widget.
    UIWidgetPtr loadUI(const std::string& file, const UIWidgetPtr& parent);
    UIWidgetPtr loadUIFromString(const std::string& text, const UIWidgetPtr& parent);
    UIWidgetPtr displayUI(const std::string& file) { return loadUI(file, m_rootWidget); }
    UIWidgetPtr createWidget(std::string_view styleName, const UIWidgetPtr& parent);
    /// Throws on failure, and leaves the widgets that it had made by then.
    UIWidgetPtr createWidgetFromQVML(const QVMLNodePtr& node, const UIWidgetPtr& parent);

    // Input: ui_input.cpp

    void inputEvent(const InputEvent& event);

    void setMouseReceiver(const UIWidgetPtr& widget) { m_mouseReceiver = widget; }
    void setKeyboardReceiver(const UIWidgetPtr& widget) { m_keyboardReceiver = widget; }
    void resetMouseReceiver() { m_mouseReceiver = m_rootWidget; }
    void resetKeyboardReceiver() { m_keyboardReceiver = m_rootWidget; }
    const UIWidgetPtr& getMouseReceiver() const { return m_mouseReceiver; }
    const UIWidgetPtr& getKeyboardReceiver() const { return m_keyboardReceiver; }
    bool isMouseGrabbed() const { return m_mouseReceiver != m_rootWidget; }
    bool isKeyboardGrabbed() const { return m_keyboardReceiver != m_rootWidget; }
    const UIWidgetPtr& getPressedWidget() const { return m_pressedWidget; }
    const UIWidgetPtr& getDraggingWidget() const { return m_draggingWidget; }

    // Hover: ui_hover.cpp. The updates run once, at the end of the turn, however often they are asked for.

    void updateHoveredWidget();
    void updateHoveredText();
    const UIWidgetPtr& getHoveredWidget() const { return m_hoveredWidget; }

private:
    QVMLDocumentPtr parseFile(const std::string& file) const;
    void adoptVariables(const QVMLDocument& document);
    QVMLNodePtr importDocument(const QVMLDocument& document);
    QVMLNodePtr loadVariant(const std::string& file, std::string_view kind, std::string_view variant);
    void createChildren(const QVMLNodePtr& style, const UIWidgetPtr& widget);

    void onMousePress(Point point, Fw::MouseButton button);
    void onMouseRelease(Point point, Fw::MouseButton button);
    void onMouseMove(Point point, Point moved);
    void onMouseWheel(Point point, Fw::MouseWheelDirection direction);
    void updatePressedWidget(const UIWidgetPtr& widget, Point point, bool fireClicks);
    void updatePressedWidgets(const UIWidgetList& widgets, Point point, bool fireClicks);
    void startDrag(const UIWidgetPtr& widget, Point point);
    bool endDrag(Point point);

    void doUpdateHoveredWidget();
    void doUpdateHoveredText();
    void updateHoveredHtmlWidgets(const UIWidgetList& widgets);

    UIWidgetPtr m_rootWidget;
    bool m_drawDebugBoxes = false;
    WidgetLeakCheck m_leakCheck;

    StyleRegistry m_styles;
    QVMLVariables m_variables;
    int m_creationDepth = 0;

    UIWidgetPtr m_mouseReceiver;
    UIWidgetPtr m_keyboardReceiver;
    UIWidgetPtr m_draggingWidget;
    UIWidgetPtr m_pressedWidget;
    UIWidgetPtr m_hoveredWidget;
    // In an HTML document every widget under the mouse is pressed or hovered, not only the deepest.
    UIWidgetList m_pressedHtmlWidgets;
    UIWidgetList m_hoveredHtmlWidgets;
    std::string m_hoveredText;
    bool m_hoverUpdateScheduled = false;
    bool m_textHoverUpdateScheduled = false;
    TurnLimit m_deferredHoverUpdates;
    TurnLimit m_deferredTextHoverUpdates;
};

extern UIManager g_ui;
