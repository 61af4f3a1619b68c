#pragma once

#include "framework/util/exception.h"

#include <memory>
#include <string_view>

class QVMLNode;

/// "QVML error in 'source' at line n: text", without the parts that are not known.
class QVMLException : public stdext::exception {
public:
    static constexpr int noLine = -1;

    QVMLException(const QVMLNode& node, std::string_view text);
    QVMLException(const std::shared_ptr<QVMLNode>& node, std::string_view text) : QVMLException(*node, text) {}
    QVMLException(std::string_view source, int line, std::string_view text);
};
