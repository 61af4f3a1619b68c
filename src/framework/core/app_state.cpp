#include "framework/core/app_state.h"

#include "framework/platform/crash_reporter.h"
#include "framework/util/cast.h"

#include <fmt/core.h>

AppState g_appState;

void AppState::setName(std::string name)
{
    crash_reporter::setApplicationName(name);
    write(m_name, name);
}

std::string_view AppState::getBuildCompiler() const
{
    return KORVU_BUILD_COMPILER;
}

std::string_view AppState::getBuildDate() const
{
    return __DATE__;
}

std::string AppState::getBuildRevision() const
{
    return fmt::format("{:.3f}", stdext::leading_double(KORVU_BUILD_REVISION));
}

std::string_view AppState::getBuildCommit() const
{
    return KORVU_BUILD_COMMIT;
}

std::string_view AppState::getBuildType() const
{
    return KORVU_BUILD_TYPE;
}

std::string AppState::read(const std::string& text) const
{
    const SpinLockGuard lock(m_textLock);
    return text;
}

void AppState::write(std::string& text, std::string& value)
{
    const SpinLockGuard lock(m_textLock);
    text.swap(value);
}
