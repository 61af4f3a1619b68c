#include "framework/qvml/qvml_node.h"
#include "framework/qvml/qvml_syntax.h"
#include "framework/util/cast.h"
#include "framework/util/strings.h"

namespace {

/// As cast errors spell it.
template<class T>
constexpr std::string_view typeName;
template<>
constexpr std::string_view typeName<int> = "int";
template<>
constexpr std::string_view typeName<bool> = "bool";
template<>
constexpr std::string_view typeName<float> = "float";
template<>
constexpr std::string_view typeName<double> = "double";
template<>
constexpr std::string_view typeName<Size> = "class TSize<int>";
template<>
constexpr std::string_view typeName<Point> = "class TPoint<int>";
template<>
constexpr std::string_view typeName<PointF> = "class TPoint<float>";
template<>
constexpr std::string_view typeName<Rect> = "class TRect<int>";
template<>
constexpr std::string_view typeName<Color> = "class Color";

template<class T>
bool convert(std::string_view raw, T& out)
{
    return stdext::try_cast(raw, out);
}

bool convert(std::string_view raw, int& out)
{
    return stdext::parse_int(raw, out);
}

bool convert(std::string_view raw, bool& out)
{
    out = raw == "true";
    return out || raw == "false";
}

bool convert(std::string_view raw, double& out)
{
    return stdext::parse_double(raw, out);
}

bool convert(std::string_view raw, float& out)
{
    double wide = 0;
    const bool valid = convert(raw, wide);
    out = static_cast<float>(wide);
    return valid;
}

} // namespace

std::string qvml::textOf(std::string_view rawValue)
{
    if (!isQuoted(rawValue))
        return std::string(rawValue);

    // One pass each, in this order: an escaped backslash before "t" or "n" still gives a tab or a line feed.
    constexpr std::pair<std::string_view, std::string_view> escapes[] = {
        {R"(\\)", "\\"}, {R"(\")", "\""}, {R"(\t)", "\t"}, {R"(\n)", "\n"}, {R"(\')", "'"}};
    std::string text(rawValue.size() > 1 ? rawValue.substr(1, rawValue.size() - 2) : "");
    for (const auto& [escape, character] : escapes)
        stdext::replace_all(text, escape, character);
    return text;
}

template<class T>
T QVMLNode::value() const
{
    if constexpr (std::is_same_v<T, std::string>) {
        return qvml::textOf(m_value);
    } else {
        T result{};
        if (!convert(m_value, result))
            throw QVMLException(*this,
                                fmt::format("failed to cast node value '{}' to type '{}'", m_value, typeName<T>));
        return result;
    }
}

template std::string QVMLNode::value() const;
template int QVMLNode::value() const;
template bool QVMLNode::value() const;
template float QVMLNode::value() const;
template double QVMLNode::value() const;
template Size QVMLNode::value() const;
template Point QVMLNode::value() const;
template PointF QVMLNode::value() const;
template Rect QVMLNode::value() const;
template Color QVMLNode::value() const;
