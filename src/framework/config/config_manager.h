#pragma once

#include "framework/config/config.h"
#include "framework/config/startup_config.h"

/// Owns the settings, which are saved at exit, the further files that scripts open, which are not, and the values of
/// "config.ini". File names are compared as they are spelled. It belongs to the script thread.
class ConfigManager {
public:
    /// Starts with empty settings.
    void init();
    /// Saves the settings, if they have a file name, and unloads everything.
    void terminate();

    ConfigPtr getSettings() const { return m_settings; }
    /// Null when the file is missing or damaged; the settings are saved under that name all the same.
    ConfigPtr loadSettings(const std::string& file);
    void saveSettings();

    ConfigPtr get(const std::string& file) const;
    ConfigPtr load(const std::string& file);
    /// Loads the file, or else makes it.
    ConfigPtr create(const std::string& file);
    bool unload(const std::string& file);

    /// A missing or unreadable file is logged and leaves the values as they are.
    void loadStartupConfig(const std::string& path);
    const StartupConfig& getStartupConfig() const { return m_startup; }

private:
    ConfigPtr m_settings;
    std::vector<ConfigPtr> m_configs;
    StartupConfig m_startup;
};

extern ConfigManager g_configs;
