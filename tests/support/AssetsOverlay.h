#pragma once

#include <filesystem>
#include <map>
#include <string>

// The game's assets with some board files replaced, for tests that play a board of a known
// shape whatever the shipped files hold: `dir` gets links to every shipped asset, and copies of
// the given files in boards/ (file name -> its replacement).
inline std::filesystem::path AssetsWithBoards(
    const std::filesystem::path& shipped, const std::filesystem::path& dir,
    const std::map<std::string, std::filesystem::path>& boards) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "boards");
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
        if (entry.path().filename() != "boards") {
            fs::create_symlink(entry.path(), dir / entry.path().filename());
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "boards")) {
        const std::string name = entry.path().filename().string();
        const auto replaced = boards.find(name);
        if (replaced == boards.end()) {
            fs::create_symlink(entry.path(), dir / "boards" / name);
        } else {
            fs::copy_file(replaced->second, dir / "boards" / name);
        }
    }
    return dir;
}
