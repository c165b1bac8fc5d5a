#include "Engine/Files.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Engine {
namespace {

[[noreturn]] void Fail(std::string_view operation, const std::string& path, int error) {
    throw FileError(std::string(operation) + " failed for '" + path + "': " + std::strerror(error),
                    error);
}

// The name as it can be shown in a message: control bytes and NUL escaped.
std::string Printable(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// Closes the descriptor when it goes out of scope, unless released.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports close's errno (0 on success): a write error may show only here.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

void WritePath(std::string_view operation, const std::string& path, std::string_view data) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
        Fail(operation, path, errno);
    }
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(file.Get(), data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(operation, path, errno);
        }
        done += static_cast<std::size_t>(written);
    }
    if (::fsync(file.Get()) != 0) {
        Fail(operation, path, errno);
    }
    if (const int error = file.Close(); error != 0) {
        Fail(operation, path, error);
    }
}

std::vector<std::uint8_t> ReadPath(std::string_view operation, const std::string& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        Fail(operation, path, errno);
    }
    std::vector<std::uint8_t> data;
    struct stat info {};
    if (::fstat(file.Get(), &info) == 0 && info.st_size > 0) {
        data.reserve(static_cast<std::size_t>(info.st_size));
    }
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(operation, path, errno);
        }
        if (got == 0) {
            break;
        }
        data.insert(data.end(), buffer, buffer + got);
    }
    return data;
}

// Makes the folder's entries (new, renamed, removed files) durable.
void SyncFolder(std::string_view operation, const std::string& folder) {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) {
        Fail(operation, folder, errno);
    }
    // Some file systems cannot sync a directory (EINVAL); there is nothing more to do then.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) {
        Fail(operation, folder, errno);
    }
}

// Errors of link() that mean "this file system has no hard links here", not a real failure.
bool LinkUnsupported(int error) {
    return error == EPERM || error == EXDEV || error == ENOTSUP || error == EOPNOTSUPP ||
           error == ENOSYS || error == EMLINK || error == EACCES;
}

void CheckDistinct(std::string_view operation, std::string_view a, std::string_view b) {
    if (a == b) {
        throw FileError(std::string(operation) + ": '" + Printable(a) +
                            "' is named twice; the files must differ",
                        EINVAL);
    }
}

std::string Join(const std::string& folder, std::string_view name) {
    return folder + "/" + std::string(name);
}

}  // namespace

void CheckFileName(std::string_view operation, std::string_view name) {
    const bool bad = name.empty() || name == "." ||
                     name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
                     name.find("..") != std::string_view::npos;
    if (bad) {
        throw FileError(std::string(operation) + ": invalid file name '" + Printable(name) +
                        "' (a plain file name inside the data folder is expected)");
    }
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    ForEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

DiskFiles::DiskFiles(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') {
        folder_.pop_back();
    }
    if (folder_.empty()) {
        folder_ = ".";
    }
    // mkdir -p: each prefix in turn; errors other than "exists" show on first use.
    for (std::size_t slash = folder_.find('/', 1);; slash = folder_.find('/', slash + 1)) {
        ::mkdir(folder_.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos) {
            break;
        }
    }
}

std::string DiskFiles::DefaultDataFolder(const AppIdentity& identity) {
#ifdef __EMSCRIPTEN__
    return identity.webDataFolder;
#endif
    char* path = SDL_GetPrefPath(identity.organisation.c_str(), identity.appName.c_str());
    if (path == nullptr) {
        throw FileError(std::string("DefaultDataFolder: SDL has no preference folder: ") +
                        SDL_GetError());
    }
    std::string folder(path);
    SDL_free(path);
    return folder;
}

void DiskFiles::CheckMayWrite(std::string_view operation, std::string_view name) const {
    if (mayWrite_ && !mayWrite_()) {
        throw FileError(std::string(operation) + " refused for '" + Join(folder_, name) +
                            "': another copy of the game holds the data folder",
                        EWOULDBLOCK);
    }
}

std::string DiskFiles::FullPath(std::string_view name) const {
    CheckFileName("FullPath", name);
    return Join(folder_, name);
}

bool DiskFiles::Exists(std::string_view name) {
    CheckFileName("Exists", name);
    struct stat info {};
    return ::stat(Join(folder_, name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void DiskFiles::Delete(std::string_view name) {
    CheckFileName("Delete", name);
    CheckMayWrite("Delete", name);
    const std::string path = Join(folder_, name);
    if (::unlink(path.c_str()) != 0) {
        if (errno != ENOENT) {
            Fail("Delete", path, errno);
        }
        return;
    }
    Changed();
}

void DiskFiles::WriteAllText(std::string_view name, std::string_view text) {
    CheckFileName("WriteAllText", name);
    CheckMayWrite("WriteAllText", name);
    WritePath("WriteAllText", Join(folder_, name), text);
    SyncFolder("WriteAllText", folder_);
    Changed();
}

std::vector<std::uint8_t> DiskFiles::ReadAllBytes(std::string_view name) {
    CheckFileName("ReadAllBytes", name);
    return ReadPath("ReadAllBytes", Join(folder_, name));
}

std::vector<std::string> DiskFiles::ReadAllLines(std::string_view name) {
    CheckFileName("ReadAllLines", name);
    const std::vector<std::uint8_t> data = ReadPath("ReadAllLines", Join(folder_, name));
    return SplitLines(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

void DiskFiles::Replace(std::string_view source, std::string_view destination,
                        std::string_view backup) {
    constexpr std::string_view op = "Replace";
    CheckFileName(op, source);
    CheckFileName(op, destination);
    CheckFileName(op, backup);
    CheckDistinct(op, source, destination);
    CheckDistinct(op, source, backup);
    CheckDistinct(op, destination, backup);
    CheckMayWrite(op, destination);
    const std::string sourcePath = Join(folder_, source);
    const std::string destinationPath = Join(folder_, destination);
    const std::string backupPath = Join(folder_, backup);

    struct stat info {};
    if (::stat(sourcePath.c_str(), &info) != 0) {
        Fail(op, sourcePath, errno);
    }
    if (::stat(destinationPath.c_str(), &info) != 0) {
        Fail(op, destinationPath, errno);
    }
    // The backup becomes a second name of the destination's data (or a copy where hard
    // links are not allowed); the destination itself is never touched until the rename.
    if (::unlink(backupPath.c_str()) != 0 && errno != ENOENT) {
        Fail(op, backupPath, errno);
    }
    if (::link(destinationPath.c_str(), backupPath.c_str()) != 0) {
        if (!LinkUnsupported(errno)) {
            Fail(op, backupPath, errno);
        }
        const std::vector<std::uint8_t> old = ReadPath(op, destinationPath);
        WritePath(op, backupPath,
                  std::string_view(reinterpret_cast<const char*>(old.data()), old.size()));
    }
    // rename() swaps the directory entry in one step: the destination is old or new, never
    // a mix.
    if (::rename(sourcePath.c_str(), destinationPath.c_str()) != 0) {
        Fail(op, destinationPath, errno);
    }
    SyncFolder(op, folder_);
    Changed();
}

void DiskFiles::Move(std::string_view from, std::string_view to) {
    CheckFileName("Move", from);
    CheckFileName("Move", to);
    CheckMayWrite("Move", to);
    const std::string fromPath = Join(folder_, from);
    if (::rename(fromPath.c_str(), Join(folder_, to).c_str()) != 0) {
        Fail("Move", fromPath, errno);
    }
    SyncFolder("Move", folder_);
    Changed();
}

std::vector<std::string> DiskFiles::List() {
    DIR* dir = ::opendir(folder_.c_str());
    if (dir == nullptr) {
        Fail("List", folder_, errno);
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            regular =
                ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (regular) {
            names.emplace_back(entry->d_name);
        }
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        Fail("List", folder_, error);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Engine
