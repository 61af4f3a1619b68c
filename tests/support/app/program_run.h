#pragma once

#include "support/util/files.h"

#include <string>
#include <string_view>
#include <vector>

/// One run of the real program, as a child process with a home of its own. It is killed if it outlives this object.
class ProgramRun {
public:
    /// What `wait` gives for a program that did not end.
    static constexpr int stillRunning = -1;

    /// `directory` becomes its current directory.
    explicit ProgramRun(const std::string& directory, std::vector<std::string> arguments = {});
    /// The same for another program, such as the example's server.
    ProgramRun(const std::string& directory, const std::string& program, std::vector<std::string> arguments);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    /// The exit status, or 128 plus the signal that ended it.
    int wait();
    void sendSignal(int signal) const;

    /// Standard output and standard error so far.
    std::string output() const { return home.read("output"); }
    bool waitForOutput(std::string_view text) const;

    /// Holds the preference directory.
    TempDir home;

private:
    int m_id = 0;
    int m_status = stillRunning;
};
