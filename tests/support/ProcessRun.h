#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct ProcessResult {
    int status = -1;  // the exit status, -1 when the process did not exit normally
    std::string output;
};

// Runs a shell command with its standard output and error sent to logFile, and returns its
// exit status and that output.
inline ProcessResult RunProcess(const std::string& command, const std::filesystem::path& logFile) {
    const int raw = std::system((command + " > " + logFile.string() + " 2>&1").c_str());
    ProcessResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream text;
    text << std::ifstream(logFile).rdbuf();
    result.output = text.str();
    return result;
}
