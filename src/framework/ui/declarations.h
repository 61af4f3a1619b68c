/*
 * Names the widget classes and their shared pointers without defining them, so headers can refer
 * to them without including one another.
 */
#pragma once

#include <memory>
#include <vector>

class HtmlHooks;
class QVMLNode;
class UIAnchor;
class UIAnchorLayout;
class UILayout;
class UIWidget;

using HtmlHooksPtr = std::shared_ptr<HtmlHooks>;
using QVMLNodePtr = std::shared_ptr<QVMLNode>;
using UIAnchorPtr = std::shared_ptr<UIAnchor>;
using UIAnchorLayoutPtr = std::shared_ptr<UIAnchorLayout>;
using UILayoutPtr = std::shared_ptr<UILayout>;
using UIWidgetPtr = std::shared_ptr<UIWidget>;
using UIWidgetList = std::vector<UIWidgetPtr>;
