#include "framework/platform/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

std::error_code writeAll(int file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(file, bytes.data(), bytes.size());
        if (written >= 0)
            bytes.remove_prefix(static_cast<size_t>(written));
        else if (errno != EINTR)
            return lastError();
    }
    return {};
}

std::error_code writeAndSync(int file, std::string_view bytes)
{
    const std::error_code error = writeAll(file, bytes);
    if (error)
        return error;
    return fsync(file) == 0 ? std::error_code() : lastError();
}

} // namespace

std::error_code writeDurableFile(const std::string& path, std::string_view bytes)
{
    // Creating afresh neither follows a link nor keeps the mode of a file that was left here.
    unlink(path.c_str());
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (file < 0)
        return lastError();

    std::error_code error = writeAndSync(file, bytes);
    if (close(file) != 0 && !error)
        error = lastError();
    if (error)
        unlink(path.c_str());
    return error;
}

std::error_code writeToDevice(const std::string& path, std::string_view bytes)
{
    const int file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return lastError();
    std::error_code error = writeAll(file, bytes);
    if (close(file) != 0 && !error)
        error = lastError();
    return error;
}

void surviveFileSizeLimit()
{
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
}
