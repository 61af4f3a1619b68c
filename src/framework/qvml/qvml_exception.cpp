#include "framework/qvml/qvml_exception.h"

#include "framework/qvml/qvml_node.h"

namespace {

std::string describe(std::string_view source, int line, std::string_view text)
{
    if (source.empty())
        return fmt::format("QVML error: {}", text);
    if (line < 0)
        return fmt::format("QVML error in '{}': {}", source, text);
    return fmt::format("QVML error in '{}' at line {}: {}", source, line, text);
}

} // namespace

QVMLException::QVMLException(const QVMLNode& node, std::string_view text) : QVMLException(node.source(), noLine, text)
{
}

QVMLException::QVMLException(std::string_view source, int line, std::string_view text)
    : stdext::exception(describe(source, line, text))
{
}
