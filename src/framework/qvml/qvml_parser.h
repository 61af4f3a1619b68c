#pragma once

#include "framework/qvml/qvml_node.h"

/// Reads one text into the children of a root node, whose source names the text. Variables are left unresolved.
class QVMLParser {
public:
    QVMLParser(QVMLNodePtr root, std::string_view text) : m_parents{std::move(root)}, m_unread(text) {}

    /// Raises QVMLException at the first malformed line.
    void parse();

private:
    std::string_view peekLine() const;
    std::string_view getNextLine();
    size_t getLineDepth(std::string_view line) const;
    size_t currentDepth() const { return m_parents.size() - 1; }
    const std::string& source() const { return m_parents.front()->source(); }

    void parseLine(std::string_view line);
    void parseNode(std::string_view line);
    void parseValue(QVMLNode& node, std::string_view value);
    std::string parseBlock(std::string_view marker);
    [[noreturn]] void fail(std::string_view text) const;

    std::vector<QVMLNodePtr> m_parents; ///< For each depth so far, the node that receives its lines.
    QVMLNodePtr m_previousNode;
    std::string_view m_unread;
    int m_currentLine = 0;
};
