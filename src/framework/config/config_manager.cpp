#include "framework/config/config_manager.h"

#include "framework/core/logger.h"
#include "framework/resources/resource_manager.h"

ConfigManager g_configs;

namespace {

bool checkFileName(const std::string& file)
{
    if (file.empty())
        g_logger.error("Must provide a configuration file to load.");
    return !file.empty();
}

} // namespace

void ConfigManager::init()
{
    m_settings = std::make_shared<Config>();
}

void ConfigManager::terminate()
{
    saveSettings();
    if (m_settings)
        m_settings->unload();
    m_settings.reset();

    for (const ConfigPtr& config : m_configs)
        config->unload();
    m_configs.clear();
}

ConfigPtr ConfigManager::loadSettings(const std::string& file)
{
    return checkFileName(file) && m_settings && m_settings->load(file) ? m_settings : nullptr;
}

void ConfigManager::saveSettings()
{
    if (m_settings)
        m_settings->save();
}

ConfigPtr ConfigManager::get(const std::string& file) const
{
    for (const ConfigPtr& config : m_configs) {
        if (config->getFileName() == file)
            return config;
    }
    return nullptr;
}

ConfigPtr ConfigManager::load(const std::string& file)
{
    if (!checkFileName(file))
        return nullptr;
    if (ConfigPtr known = get(file))
        return known;

    auto config = std::make_shared<Config>();
    return config->load(file) ? m_configs.emplace_back(std::move(config)) : nullptr;
}

ConfigPtr ConfigManager::create(const std::string& file)
{
    if (ConfigPtr known = get(file); known && !file.empty())
        return known;

    auto config = std::make_shared<Config>();
    if (checkFileName(file) && !config->load(file))
        config->save();
    return m_configs.emplace_back(std::move(config));
}

bool ConfigManager::unload(const std::string& file)
{
    const ConfigPtr config = get(file);
    if (!config)
        return false;
    config->unload();
    std::erase(m_configs, config);
    return true;
}

void ConfigManager::loadStartupConfig(const std::string& path)
{
    try {
        if (!m_startup.parse(g_resources.readFileContents(path)))
            g_logger.error("Failed to read config qvml '{}''", path);
    } catch (const std::exception& failure) {
        g_logger.error("Failed to parse public config '{}': {}", path, failure.what());
    }
}
