#pragma once

#include "framework/ui/style/style_keys.h"
#include "framework/ui/widget.h"

// The readers of the keys that every widget knows. They share one node, so each passes over the keys of the others.
// A bad value throws; the keys before it stay applied.

/// The "@" handlers, the "&" fields, then geometry, looks, behaviour, layout, anchors and the CSS properties.
void parseBaseStyle(UIWidget& widget, const QVMLNode& style);
void parseImageStyle(UIWidget& widget, const QVMLNode& style);
void parseTextStyle(UIWidget& widget, const QVMLNode& style);

/// Turns each "!key: expression" of the node into a plain key with the expression's value as text.
void evaluateScriptKeys(QVMLNode& style);

// The parts of `parseBaseStyle`. Those with a result give false for a key that is not theirs.
void applyScriptKey(UIWidget& widget, const QVMLNode& key);
bool applyBoxKey(UIWidget& widget, const QVMLNode& key);
bool applyLayoutKey(UIWidget& widget, const QVMLNodePtr& key);
bool applyCssKey(UIWidget& widget, const QVMLNode& key);

using WidgetKey = StyleKey<UIWidget>;
