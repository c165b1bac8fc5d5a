#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The commands of pexilo-boards, callable without a process so that tests can run them.
namespace BoardsTool {

// Exit statuses.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_PROBLEMS = 1;  // verification found problems; a board not unique
inline constexpr int EXIT_USAGE = 2;     // bad command line, unreadable file

// Runs one command line (without the program name): generate, verify, solve, grade, stats,
// variety.
// Results go to `out`, progress and errors to `err`; returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* Usage();

}  // namespace BoardsTool
