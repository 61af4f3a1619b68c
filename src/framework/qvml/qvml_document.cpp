/*
 * Loads and stores whole documents: parse resolves the name and reads the file, parseText fills a
 * new document and then applies the variables to it, and save writes out what emit returns.
 */
#include "framework/qvml/qvml_document.h"

#include "framework/qvml/qvml_emitter.h"
#include "framework/qvml/qvml_parser.h"
#include "framework/resources/resource_manager.h"

QVMLDocumentPtr QVMLDocument::parse(const std::string& fileName, const QVMLVariables& outerVariables)
{
    const std::string path = g_resources.resolvePath(fileName);
    // The resolved path, not the given name, becomes the document's source.
    return parseText(g_resources.readFileContents(path), path, outerVariables);
}

QVMLDocumentPtr QVMLDocument::parseText(std::string_view text, std::string source, const QVMLVariables& outerVariables)
{
    QVMLDocumentPtr document = create();
    document->setSource(std::move(source));
    QVMLParser(document, text).parse();
    applyVariables(*document, outerVariables, &document->m_globalVariables);
    return document;
}

std::string QVMLDocument::emit() const
{
    std::string text;
    for (const QVMLNodePtr& child : allChildren())
        text.append(qvml::emitNode(*child)).append("\n");
    // A file without any bytes would not load.
    return text.empty() ? "\n" : text;
}

bool QVMLDocument::save(const std::string& fileName)
{
    // The source changes even when the write then fails.
    setSource(fileName);
    return g_resources.writeFileContents(fileName, emit());
}
