#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Engine/Files.h"

namespace Engine {

// Files held in memory, with faults to inject: a full disk, a refused rename, a missing
// folder. Names are checked as on disk; operations fail in the order a disk would fail them.
class MemoryFiles final : public Files {
public:
    // The files, by name; tests may read, plant or damage them directly.
    std::map<std::string, std::string, std::less<>> files;

    // Bytes that writes may still use; once spent, a write stores what fits and then fails
    // with ENOSPC, leaving the partial file behind as a real disk does. None: unlimited.
    std::optional<std::size_t> writeBudget;
    // Replace and Move fail as a refused rename (EACCES), changing nothing but the backup.
    bool failRename = false;
    // Every operation fails with ENOENT as if the folder were gone; Exists answers false.
    bool folderMissing = false;
    // Files that exist but whose reads fail as an unreadable file does (EACCES); they can
    // still be renamed, replaced and deleted.
    std::set<std::string, std::less<>> unreadable;
    // Calls of any operation so far, failed ones included (FullPath not counted).
    int operationCount = 0;

    bool Exists(std::string_view name) override;
    void Delete(std::string_view name) override;
    void WriteAllText(std::string_view name, std::string_view text) override;
    std::vector<std::uint8_t> ReadAllBytes(std::string_view name) override;
    std::vector<std::string> ReadAllLines(std::string_view name) override;
    void Replace(std::string_view source, std::string_view destination,
                 std::string_view backup) override;
    void Move(std::string_view from, std::string_view to) override;
    std::vector<std::string> List() override;
    std::string FullPath(std::string_view name) const override;

private:
    // Throws as a disk does when the folder is missing.
    void Begin(std::string_view operation, std::string_view name) const;
    const std::string& Find(std::string_view operation, std::string_view name) const;
    // Find, failing as an unreadable file does for the names in `unreadable`.
    const std::string& Read(std::string_view operation, std::string_view name) const;
    void MoveUnreadable(std::string_view from, std::string_view to);
};

}  // namespace Engine
