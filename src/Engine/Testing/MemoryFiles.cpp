/*
 * Keeps files as strings in a map and fails on demand with the error codes of a disk. An operation
 * on a file counts its call first, then checks the names, then the folder, and only then looks at
 * the content, so failed calls are counted too. The fault settings are read at each call, so a
 * test can change them between two operations.
 */
#include "Engine/Testing/MemoryFiles.h"

#include <cerrno>
#include <cstring>

namespace Engine {
namespace {

constexpr std::string_view FOLDER = "memory";

[[noreturn]] void Fail(std::string_view operation, std::string_view name, int error) {
    throw FileError(std::string(operation) + " failed for '" + std::string(FOLDER) + "/" +
                        std::string(name) + "': " + std::strerror(error),
                    error);
}

}  // namespace

void MemoryFiles::Begin(std::string_view operation, std::string_view name) const {
    if (folderMissing) {
        Fail(operation, name, ENOENT);
    }
}

// Ignores the unreadable mark, which is why Replace and Move can handle files that the reading
// operations refuse.
const std::string& MemoryFiles::Find(std::string_view operation, std::string_view name) const {
    const auto it = files.find(name);
    if (it == files.end()) {
        Fail(operation, name, ENOENT);
    }
    return it->second;
}

const std::string& MemoryFiles::Read(std::string_view operation, std::string_view name) const {
    const std::string& content = Find(operation, name);
    if (unreadable.find(name) != unreadable.end()) {
        Fail(operation, name, EACCES);
    }
    return content;
}

std::string MemoryFiles::FullPath(std::string_view name) const {
    CheckFileName("FullPath", name);
    return std::string(FOLDER) + "/" + std::string(name);
}

bool MemoryFiles::Exists(std::string_view name) {
    ++operationCount;
    CheckFileName("Exists", name);
    // A missing folder is an answer here, not an error, so Begin is not used.
    return !folderMissing && files.find(name) != files.end();
}

void MemoryFiles::Delete(std::string_view name) {
    ++operationCount;
    CheckFileName("Delete", name);
    Begin("Delete", name);
    // Deleting a file that does not exist is no error.
    if (const auto it = files.find(name); it != files.end()) {
        files.erase(it);
    }
    // Without this, a new file of the same name would start out unreadable.
    unreadable.erase(std::string(name));
}

void MemoryFiles::WriteAllText(std::string_view name, std::string_view text) {
    ++operationCount;
    CheckFileName("WriteAllText", name);
    Begin("WriteAllText", name);
    // The entry is created or reused before the budget is checked, so a write that fails has
    // already cost the old content. With a budget of 5, writing "abcdefgh" leaves "abcde", a
    // budget of 0 and ENOSPC.
    std::string& content = files[std::string(name)];
    if (writeBudget && *writeBudget < text.size()) {
        content = text.substr(0, *writeBudget);
        writeBudget = 0;
        Fail("WriteAllText", name, ENOSPC);
    }
    content = text;
    // A text that fits exactly succeeds and leaves 0. Overwriting or deleting a file gives nothing
    // back.
    if (writeBudget) {
        *writeBudget -= text.size();
    }
}

std::vector<std::uint8_t> MemoryFiles::ReadAllBytes(std::string_view name) {
    ++operationCount;
    CheckFileName("ReadAllBytes", name);
    Begin("ReadAllBytes", name);
    const std::string& content = Read("ReadAllBytes", name);
    return {content.begin(), content.end()};
}

std::vector<std::string> MemoryFiles::ReadAllLines(std::string_view name) {
    ++operationCount;
    CheckFileName("ReadAllLines", name);
    Begin("ReadAllLines", name);
    return SplitLines(Read("ReadAllLines", name));
}

void MemoryFiles::Replace(std::string_view source, std::string_view destination,
                          std::string_view backup) {
    ++operationCount;
    for (const std::string_view name : {source, destination, backup}) {
        CheckFileName("Replace", name);
    }
    if (source == destination || source == backup || destination == backup) {
        throw FileError("Replace: a file is named twice; the files must differ", EINVAL);
    }
    Begin("Replace", destination);
    // Looked up only for its error: a missing source must fail before the backup is touched.
    Find("Replace", source);
    // As on disk: the backup is made first, then the rename may be refused.
    files[std::string(backup)] = Find("Replace", destination);
    // The backup is a second name of the destination's data, unreadable as it is.
    unreadable.erase(std::string(backup));
    if (unreadable.find(destination) != unreadable.end()) {
        unreadable.emplace(backup);
    }
    if (failRename) {
        Fail("Replace", destination, EACCES);
    }
    // Inserting into a map leaves its iterators valid, so the source can be erased through this
    // one afterwards. The names must differ, or the erase would remove the result.
    const auto it = files.find(source);
    files[std::string(destination)] = std::move(it->second);
    files.erase(it);
    MoveUnreadable(source, destination);
}

void MemoryFiles::Move(std::string_view from, std::string_view to) {
    ++operationCount;
    CheckFileName("Move", from);
    CheckFileName("Move", to);
    Begin("Move", from);
    Find("Move", from);
    if (failRename) {
        Fail("Move", from, EACCES);
    }
    // Comes after the checks, so moving a file onto itself still fails when it is missing or
    // renames are refused. Going on would erase the file.
    if (from == to) {
        return;
    }
    const auto it = files.find(from);
    files[std::string(to)] = std::move(it->second);
    files.erase(it);
    MoveUnreadable(from, to);
}

// The mark belongs to the data, so it travels with it, and the mark of the overwritten file is
// dropped.
void MemoryFiles::MoveUnreadable(std::string_view from, std::string_view to) {
    const bool wasUnreadable = unreadable.erase(std::string(from)) > 0;
    unreadable.erase(std::string(to));
    if (wasUnreadable) {
        unreadable.emplace(to);
    }
}

std::vector<std::string> MemoryFiles::List() {
    ++operationCount;
    Begin("List", "");
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, content] : files) {
        names.push_back(name);
    }
    return names;
}

}  // namespace Engine
