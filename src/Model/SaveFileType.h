#pragma once

#include <cstdint>

// The three files of a save-file rotation: the file itself, the temporary file a save is
// written to first, and the previous content kept as a backup.
enum class SaveFileType : std::int32_t {
    MAIN_FILE = 0,
    TEMP_WRITE = 1,
    PREV_FILE = 2,
};
