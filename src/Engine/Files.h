#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/AppIdentity.h"

namespace Engine {

// A file operation failed. The message names the operation, the file and the reason.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& message, int errorNumber = 0)
        : std::runtime_error(message), errorNumber_(errorNumber) {}
    // The errno value behind the failure, 0 if none (a bad name).
    int ErrorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

// The persistent data folder. Every name is a plain file name inside it: a name that is
// empty or holds '/', '\\', ".." or NUL is refused with a FileError. Failures throw FileError.
class Files {
public:
    virtual ~Files() = default;

    // Whether a regular file of that name exists (false when the folder itself is missing).
    virtual bool Exists(std::string_view name) = 0;
    // Removes the file; a missing file is no error.
    virtual void Delete(std::string_view name) = 0;
    // Creates or truncates the file and writes the text; it has reached the disk on return.
    virtual void WriteAllText(std::string_view name, std::string_view text) = 0;
    // The whole content, byte for byte.
    virtual std::vector<std::uint8_t> ReadAllBytes(std::string_view name) = 0;
    // The lines of the file; a line ends at "\n", "\r" or "\r\n", and a final line end
    // gives no extra empty line.
    virtual std::vector<std::string> ReadAllLines(std::string_view name) = 0;
    // Atomically puts source's content in destination and destination's former content in
    // backup (overwriting it); source is gone afterwards. destination must exist. At every
    // moment destination holds either its whole old or its whole new content.
    virtual void Replace(std::string_view source, std::string_view destination,
                         std::string_view backup) = 0;
    // Renames a file, atomically replacing any file named to.
    virtual void Move(std::string_view from, std::string_view to) = 0;
    // The names of the regular files in the folder, sorted.
    virtual std::vector<std::string> List() = 0;
    // The folder joined with the name.
    virtual std::string FullPath(std::string_view name) const = 0;
};

// Throws FileError unless name is a plain file name; operation goes into the message.
void CheckFileName(std::string_view operation, std::string_view name);

// Calls visit with each line of text, as a view into it: a line ends at "\n", "\r" or
// "\r\n", and a final line end gives no extra empty line.
template <class Visit>
void ForEachLine(std::string_view text, Visit visit) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') {
            continue;
        }
        visit(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < text.size()) {
        visit(text.substr(start));
    }
}

// Splits text into lines the way ReadAllLines does.
std::vector<std::string> SplitLines(std::string_view text);

// The text without the UTF-8 byte-order mark some editors put at the start of a file.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.starts_with(mark) ? text.substr(mark.size()) : text;
}

// The folder on a real disk, through POSIX calls (Linux and Android).
class DiskFiles final : public Files {
public:
    // Creates the folder (and its parents) if missing; a failure shows on first use.
    explicit DiskFiles(std::string folder);

    // SDL's per-user preference folder of the app's organisation and name (the web build's
    // folder in the browser). Throws FileError if SDL has none.
    static std::string DefaultDataFolder(const AppIdentity& identity);

    const std::string& Folder() const { return folder_; }
    // Called after every write, replace, move and delete that succeeded (the web build makes
    // the browser's storage follow the folder then).
    void SetChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }
    // Writes, replaces, moves and deletes fail while this answers false (another run of the
    // game holds the folder): nothing this run does can touch that run's files.
    void SetWriteGate(std::function<bool()> mayWrite) { mayWrite_ = std::move(mayWrite); }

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
    void Changed() const {
        if (changed_) {
            changed_();
        }
    }
    void CheckMayWrite(std::string_view operation, std::string_view name) const;

    std::string folder_;
    std::function<void()> changed_;
    std::function<bool()> mayWrite_;
};

}  // namespace Engine
