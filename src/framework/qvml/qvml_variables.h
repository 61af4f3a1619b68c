#pragma once

#include "framework/util/hash.h"

#include <unordered_map>

class QVMLNode;

/// Variable names, without the "&", and their values.
using QVMLVariables = std::unordered_map<std::string, std::string, stdext::string_hash, std::equal_to<>>;

/// Replaces every value of the form "$name" below the node. A child "&name: value" defines a variable for its
/// siblings and all below them, hiding one of the same name further out. A reference that cannot be resolved is
/// logged and stays as written. `exported`, when given, receives the definitions among the node's own children.
void applyVariables(QVMLNode& node, const QVMLVariables& outer, QVMLVariables* exported = nullptr);
