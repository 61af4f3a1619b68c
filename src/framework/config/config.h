#pragma once

#include "framework/core/lua_object.h"

#include <memory>
#include <string>
#include <vector>

class QVMLDocument;
class QVMLNode;

/// A QVML file of settings, held in memory. Its keys are the top-level nodes. Once unloaded, it reads as empty and
/// ignores changes. It belongs to the script thread.
class Config : public LuaObject {
public:
    Config();

    /// Binds the file name even when the file is missing or does not parse.
    bool load(const std::string& file);
    bool unload();
    /// A file that did not parse is first copied to its name plus ".bak".
    bool save();
    void clear();

    /// An empty value or list removes the key. Here and in the node setters, a key, value or node that the saved
    /// file would not give back as it stands is refused with a logged error, and nothing changes.
    void setValue(const std::string& key, const std::string& value);
    void setList(const std::string& key, const std::vector<std::string>& list);
    std::string getValue(const std::string& key) const;
    std::vector<std::string> getList(const std::string& key) const;
    bool exists(const std::string& key) const;
    void remove(const std::string& key);

    /// Both store a clone of the node.
    void setNode(const std::string& key, const std::shared_ptr<QVMLNode>& node);
    void mergeNode(const std::string& key, const std::shared_ptr<QVMLNode>& node);
    std::shared_ptr<QVMLNode> getNode(const std::string& key) const;
    int getNodeSize(const std::string& key) const;
    /// For a missing key, stores a clone of the default, saves, and returns the default itself.
    std::shared_ptr<QVMLNode> getOrCreateNode(const std::string& key, const std::shared_ptr<QVMLNode>& defaultNode);

    const std::string& getFileName() const { return m_fileName; }

private:
    bool backUpDamagedFile();
    /// Logs why, when the node would not read back from the saved file as it stands.
    bool refuses(const QVMLNode& node) const;
    static std::shared_ptr<QVMLNode> keyedCopy(const std::string& key, const QVMLNode& node);
    /// What the copy's key would hold once the copy is added to the document.
    std::shared_ptr<QVMLNode> mergedInto(const QVMLNode& copy) const;

    std::string m_fileName;
    std::shared_ptr<QVMLDocument> m_document;
    /// Whether the file that `save` would replace did not parse and has no backup yet.
    bool m_needsBackup = false;
};

using ConfigPtr = std::shared_ptr<Config>;
