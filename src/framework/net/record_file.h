#pragma once

#include <string>
#include <string_view>

/// A record is a text file with a line for each message: its direction, the milliseconds since the recording
/// began and its bytes in hexadecimal, as in "< 1500 0aff".
namespace net {

constexpr std::string_view recordsDirectory = "records";
constexpr std::string_view receivedMark = "<";
constexpr std::string_view sentMark = ">";

/// The path of a record, or an empty text for a name that would lead out of the records directory.
std::string getRecordPath(std::string_view name);

} // namespace net
