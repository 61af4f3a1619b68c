#include "framework/script/lua_events.h"
#include "framework/ui/style/widget_keys.h"
#include "framework/util/strings.h"

#include <algorithm>

namespace {

/// What script errors show in place of a file name.
std::string chunkNameOf(const QVMLNode& key)
{
    return "@" + key.source() + ": [" + key.tag() + "]";
}

} // namespace

void evaluateScriptKeys(QVMLNode& style)
{
    const auto isScript = [](const QVMLNodePtr& key) { return key->tag().starts_with('!'); };
    // Few styles hold script; the walk below, which the scripts may change the node under, needs a snapshot.
    if (std::ranges::none_of(style.allChildren(), isScript))
        return;
    for (const QVMLNodePtr& key : style.childrenSnapshot()) {
        if (!isScript(key))
            continue;
        g_lua.evalExpression("tostring(" + key->value() + ")", chunkNameOf(*key));
        key->setValue(g_lua.popText());
        key->setTag(key->tag().substr(1));
    }
}

void applyScriptKey(UIWidget& widget, const QVMLNode& key)
{
    const bool isHandler = key.tag().starts_with('@');
    if (isHandler ? !widget.isFirstOnStyle() : !key.tag().starts_with('&'))
        return;

    const std::string value = key.value();
    const std::string_view trimmed = stdext::trimmed(value);
    if (isHandler)
        g_lua.compileFunction(value, chunkNameOf(key));
    else if (trimmed.starts_with('#')) // A colour, not the length operator.
        g_lua.pushText(trimmed);
    else
        g_lua.evalExpression(trimmed, chunkNameOf(key));
    widget.setScriptField(key.tag().substr(1));
}
