#pragma once

#include <string>
#include <string_view>
#include <system_error>

/// Makes a new file that only its owner may read and write, in place of any other of that name, and returns once
/// the bytes are on the disk. A failure leaves no file.
std::error_code writeDurableFile(const std::string& path, std::string_view bytes);

/// Writes to a device or a pipe that exists, as it takes bytes: nothing is created, cut short or synced.
std::error_code writeToDevice(const std::string& path, std::string_view bytes);

/// Makes a write beyond the process's file-size limit fail, instead of ending the process.
void surviveFileSizeLimit();
