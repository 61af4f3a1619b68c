#pragma once

#include "framework/qvml/qvml_node.h"
#include "framework/qvml/qvml_variables.h"

class QVMLDocument;
using QVMLDocumentPtr = std::shared_ptr<QVMLDocument>;

/// The root of a QVML file; its source is the file's path.
class QVMLDocument : public QVMLNode {
public:
    static QVMLDocumentPtr create() { return std::make_shared<QVMLDocument>(); }

    /// Reads a file of the virtual file system; a relative name is resolved against the running script. Raises
    /// stdext::exception for a file that cannot be read and QVMLException for one that is malformed or empty.
    static QVMLDocumentPtr parse(const std::string& fileName, const QVMLVariables& outerVariables = {});
    /// The same for a text in memory; any thread may call it.
    static QVMLDocumentPtr parseText(std::string_view text, std::string source,
                                     const QVMLVariables& outerVariables = {});

    /// The variables that the file defines at its top level.
    const QVMLVariables& globalVariables() const { return m_globalVariables; }

    /// The top-level nodes and a final line feed.
    std::string emit() const override;
    /// Writes the document into the write directory and makes the name its source. A failure is logged and leaves
    /// an earlier file as it was.
    bool save(const std::string& fileName);

private:
    QVMLVariables m_globalVariables;
};
