/*
 * Searches the logger's history on each call and returns copies of the texts.
 */
#include "support/core/log_capture.h"

std::vector<std::string> LogCapture::texts() const
{
    std::vector<std::string> found;
    for (const LogMessage& message : g_logger.getHistory())
        found.push_back(message.text);
    return found;
}

std::vector<std::string> LogCapture::texts(Fw::LogLevel level) const
{
    std::vector<std::string> found;
    for (const LogMessage& message : g_logger.getHistory()) {
        // The level must match exactly, so warnings() leaves out errors.
        if (message.level == level)
            found.push_back(message.text);
    }
    return found;
}

int LogCapture::count(std::string_view part) const
{
    int found = 0;
    // A message counts once, however often it holds the part; an empty part matches each message.
    for (const std::string& text : texts())
        found += text.find(part) != std::string::npos ? 1 : 0;
    return found;
}
