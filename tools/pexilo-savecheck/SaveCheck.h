#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// pexilo-savecheck: reads a data folder's save files with the game's own record parsers
// and the shipped boards, and prints every record, so that a driver that kills the game
// can tell whole files from damaged ones and see what each file holds.
namespace SaveCheck {

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_DAMAGED = 1;  // a save file holds a line that is not a whole record
inline constexpr int EXIT_USAGE = 2;    // bad command line, unreadable boards or folder

// Runs one command line (without the program name): --assets DIR DATA_DIR.
// One tab-separated line per finding goes to `out`:
//   record  FILE  ongoing  KEY  TIME  PEN  PENCIL
//   record  FILE  finished  KEY  TIME
//   torn    FILE  BYTES      (a temporary file cut short while it was written)
//   damaged FILE  LINE  REASON
//   file    FILE  RECORDS
// Errors go to `err`; returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* Usage();

}  // namespace SaveCheck
