#pragma once

#include "framework/platform/device.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The operating system's services outside the window. Paths are real ones. Failure is reported by the result and never
/// logged. The setters belong to start-up; any thread may call the rest.
class Platform {
public:
    /// Runs a task after a delay in milliseconds.
    using Scheduler = std::function<void(std::function<void()> task, int delay)>;

    /// The window's class text. As a process name it stands for this program.
    static constexpr std::string_view windowClassName = "BASED_ON_KORVU_GAME_ENGINE";

    /// Starts a program with exactly these arguments after its path, without a shell and without waiting for it. False
    /// when it cannot be executed.
    bool spawnProcess(const std::string& path, const std::vector<std::string>& arguments) const;
    int getProcessId() const;
    /// Looks for an executable of exactly this file name among the user's processes.
    bool isProcessRunning(const std::string& name) const;
    /// Ends the first such process other than this one.
    bool killProcess(const std::string& name) const;

    /// Unless `now` is set, the opening happens a moment later and the result is true.
    bool openUrl(const std::string& address, bool now) const;
    bool openDir(const std::string& path, bool now) const;
    /// Set by the application. Without one, every opening happens at once.
    void setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }

    /// Absolute; "" when the system does not tell.
    std::string getExecutablePath() const;
    /// Both end in "/". The current directory is "" when there is none.
    std::string getTempPath() const;
    std::string getCurrentDir() const;
    /// False for a directory.
    bool fileExists(const std::string& path) const;
    bool copyFile(const std::string& source, const std::string& target) const;
    bool removeFile(const std::string& path) const;
    /// In units of 100 ns since 1601; 0 for a file that cannot be examined.
    int64_t getFileModificationTime(const std::string& path) const;

    std::string getCPUName() const;
    /// In bytes.
    double getTotalSystemMemory() const;
    /// The bytes that are resident now.
    double getMemoryUsage() const;
    std::string getOSName() const { return "Linux"; }

    Device getDevice() const { return m_device; }
    void setDevice(Device device) { m_device = device; }
    std::string getDeviceShortName(DeviceType type = DeviceType::None) const;
    std::string getOsShortName(OperatingSystem os = OperatingSystem::None) const;
    bool isDesktop() const { return m_device.type == DeviceType::Desktop; }
    bool isMobile() const { return m_device.type == DeviceType::Mobile; }
    bool isBrowser() const { return m_device.type == DeviceType::Browser; }
    bool isConsole() const { return m_device.type == DeviceType::Console; }

private:
    bool openWithDesktop(std::function<bool()> open, bool now) const;

    Device m_device{DeviceType::Desktop, OperatingSystem::Linux};
    Scheduler m_scheduler;
};

extern Platform g_platform;
