#include "framework/qvml/qvml_variables.h"

#include "framework/core/logger.h"
#include "framework/qvml/qvml_node.h"
#include "framework/qvml/qvml_syntax.h"
#include "framework/util/strings.h"

#include <optional>
#include <unordered_set>

namespace {

/// Scopes are chained, so no table is ever copied.
struct Scope {
    const QVMLVariables& variables;
    const Scope* outer = nullptr;

    const std::string* find(std::string_view name) const
    {
        for (const Scope* scope = this; scope; scope = scope->outer) {
            if (const auto entry = scope->variables.find(name); entry != scope->variables.end())
                return &entry->second;
        }
        return nullptr;
    }
};

bool isDefinition(const QVMLNode& node)
{
    return !node.isNull() && node.tag().starts_with('&');
}

std::string_view unquoted(std::string_view text)
{
    text = stdext::trimmed(text);
    if (text.size() > 1 && text.front() == text.back() && (text.front() == '"' || text.front() == '\''))
        return text.substr(1, text.size() - 2);
    return text;
}

/// The name in "$name" or "$&name".
std::string_view referencedName(std::string_view reference)
{
    return stdext::trimmed(reference.substr(reference.starts_with("$&") ? 2 : 1));
}

bool isReference(std::string_view value)
{
    value = stdext::trimmed(value);
    return value.starts_with(qvml::referenceMark) && !referencedName(value).empty();
}

/// Follows a reference through other references to its value; logs why when there is none.
std::optional<std::string_view> resolveVariable(std::string_view reference, const Scope& scope)
{
    std::unordered_set<const std::string*> visited;
    for (std::string_view text = stdext::trimmed(reference);;) {
        const std::string_view name = referencedName(text);
        const std::string* value = name.empty() ? nullptr : scope.find(name);
        if (!value) {
            g_logger.error("Undefined QVML variable: {}", name);
            return std::nullopt;
        }
        text = unquoted(*value);
        if (!text.starts_with(qvml::referenceMark))
            return text;
        if (!visited.insert(value).second) {
            g_logger.error("Circular QVML variable reference: {}", name);
            return std::nullopt;
        }
    }
}

void define(QVMLNode& definition, const Scope& scope, QVMLVariables& own, QVMLVariables* exported)
{
    definition.setUnique(true);
    const std::string name(stdext::trimmed(std::string_view(definition.tag()).substr(1)));
    if (name.empty()) {
        g_logger.error("Malformed QVML variable: {}", definition.tag());
        return;
    }

    // A reference that fails now is kept as it is: it may resolve once the scope is complete.
    const std::string_view written = unquoted(definition.rawValue());
    const auto resolved = isReference(written) ? resolveVariable(written, scope) : written;
    const std::string value(resolved.value_or(written));
    own[name] = value;
    if (resolved && exported && !exported->insert_or_assign(name, value).second)
        g_logger.warning("Overriding global QVML variable: {}", name);
}

void applyScope(QVMLNode& node, const Scope& outer, QVMLVariables* exported)
{
    QVMLVariables own;
    const Scope inner{own, &outer};
    for (const QVMLNodePtr& child : node.allChildren()) {
        if (isDefinition(*child))
            define(*child, inner, own, exported);
    }

    const Scope& scope = own.empty() ? outer : inner;
    for (const QVMLNodePtr& child : node.allChildren()) {
        if (child->isNull())
            continue;
        if (!isDefinition(*child) && isReference(child->rawValue())) {
            if (const auto value = resolveVariable(child->rawValue(), scope))
                child->setValue(std::string(unquoted(*value)));
        }
        applyScope(*child, scope, nullptr);
    }
}

} // namespace

void applyVariables(QVMLNode& node, const QVMLVariables& outer, QVMLVariables* exported)
{
    applyScope(node, Scope{outer}, exported);
}
