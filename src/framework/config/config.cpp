#include "framework/config/config.h"

#include "framework/core/logger.h"
#include "framework/qvml/qvml_document.h"
#include "framework/qvml/qvml_emitter.h"
#include "framework/resources/resource_manager.h"

namespace {

/// Where a saved file shows up: writes ignore the running script's directory.
std::string savedPath(const std::string& file)
{
    return file.starts_with('/') ? file : '/' + file;
}

} // namespace

Config::Config() : m_document(QVMLDocument::create()) {}

bool Config::load(const std::string& file)
{
    m_fileName = file;
    m_needsBackup = false;

    std::string path = g_resources.resolvePath(file);
    if (!g_resources.fileExists(path))
        path = savedPath(file);
    if (!g_resources.fileExists(path))
        return false;

    try {
        m_document = QVMLDocument::parse(path);
        return true;
    } catch (const std::exception& failure) {
        g_logger.error("Unable to parse configuration file '{}': ", failure.what());
        m_needsBackup = path == g_resources.resolvePath(savedPath(file));
        return false;
    }
}

bool Config::unload()
{
    if (m_fileName.empty() || !m_document)
        return false;
    m_document.reset();
    m_fileName.clear();
    return true;
}

bool Config::save()
{
    if (m_fileName.empty() || !m_document)
        return false;
    if (m_needsBackup && !backUpDamagedFile()) {
        g_logger.error("Not saving over the damaged configuration file '{}': it could not be backed up", m_fileName);
        return false;
    }
    m_needsBackup = false;
    return m_document->save(m_fileName);
}

bool Config::backUpDamagedFile()
{
    const std::string path = savedPath(m_fileName);
    try {
        return !g_resources.fileExists(path) ||
               g_resources.writeFileContents(path + ".bak", g_resources.readFileContents(path));
    } catch (const std::exception& failure) {
        g_logger.error(failure.what());
        return false;
    }
}

void Config::clear()
{
    if (m_document)
        m_document->clearChildren();
}

bool Config::refuses(const QVMLNode& node) const
{
    const std::optional<std::string> reason = qvml::findUnwritable(node);
    if (reason)
        g_logger.error("Unable to store key '{}' in configuration file '{}': {}", node.tag(), m_fileName, *reason);
    return reason.has_value();
}

void Config::setValue(const std::string& key, const std::string& value)
{
    if (value.empty()) {
        remove(key);
    } else if (m_document) {
        const QVMLNodePtr node = QVMLNode::createKey(key, value);
        if (!refuses(*node))
            m_document->addChild(node);
    }
}

void Config::setList(const std::string& key, const std::vector<std::string>& list)
{
    const QVMLNodePtr node = QVMLNode::createKey(key);
    for (const std::string& item : list)
        node->appendValue(item);
    if (!list.empty() && refuses(*node))
        return;
    remove(key);
    if (!list.empty() && m_document)
        m_document->addChild(node);
}

std::string Config::getValue(const std::string& key) const
{
    const QVMLNodePtr node = getNode(key);
    return node ? node->value() : std::string();
}

std::vector<std::string> Config::getList(const std::string& key) const
{
    std::vector<std::string> list;
    if (const QVMLNodePtr node = getNode(key)) {
        for (const QVMLNodePtr& item : node->children())
            list.push_back(item->value());
    }
    return list;
}

bool Config::exists(const std::string& key) const
{
    return getNode(key) != nullptr;
}

void Config::remove(const std::string& key)
{
    if (const QVMLNodePtr node = getNode(key))
        m_document->removeChild(node);
}

void Config::setNode(const std::string& key, const QVMLNodePtr& node)
{
    if (node && refuses(*keyedCopy(key, *node)))
        return;
    remove(key);
    mergeNode(key, node);
}

void Config::mergeNode(const std::string& key, const QVMLNodePtr& node)
{
    if (!node || !m_document)
        return;
    const QVMLNodePtr copy = keyedCopy(key, *node);
    if (refuses(*mergedInto(*copy)))
        return;
    m_document->addChild(copy);
}

QVMLNodePtr Config::keyedCopy(const std::string& key, const QVMLNode& node)
{
    QVMLNodePtr copy = node.clone();
    copy->setTag(key);
    copy->setUnique(true);
    return copy;
}

QVMLNodePtr Config::mergedInto(const QVMLNode& copy) const
{
    QVMLNodePtr merged = copy.clone();
    if (const QVMLNodePtr existing = m_document->findReplaced(copy)) {
        const QVMLNodePtr scratch = QVMLNode::create();
        scratch->addChild(existing->clone());
        scratch->addChild(merged);
    }
    return merged;
}

QVMLNodePtr Config::getNode(const std::string& key) const
{
    return m_document ? m_document->findChild(key) : nullptr;
}

int Config::getNodeSize(const std::string& key) const
{
    const QVMLNodePtr node = getNode(key);
    return node ? static_cast<int>(node->size()) : 0;
}

QVMLNodePtr Config::getOrCreateNode(const std::string& key, const QVMLNodePtr& defaultNode)
{
    if (QVMLNodePtr node = getNode(key); node || !defaultNode)
        return node;
    setNode(key, defaultNode);
    save();
    return defaultNode;
}
