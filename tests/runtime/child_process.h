// Runs the runtime probe as a child process and collects what it writes, so
// tests can check reports that end the process. One implementation per
// platform: child_process_posix.cpp, child_process_windows.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

/// What a finished child wrote and how it ended.
struct ChildResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or 128 + signal when killed
};

/// Runs [argv] with [input] on its standard input. [on_first_line], when
/// given, sees the first line of standard output and returns the input to send
/// (for talking to a debug stop about an address the child printed).
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& input,
                     const std::function<std::string(const std::string&)>& on_first_line = {});
