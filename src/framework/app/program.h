#pragma once

#include <string>
#include <vector>

class ApplicationClient;

/// The whole life of the process: command line, work directory, "init.lua", the loops and the shutdown.
/// `arguments` starts with the program's path. What cannot be recovered from ends the process as a fatal message.
void runProgram(const std::vector<std::string>& arguments, ApplicationClient& client);
