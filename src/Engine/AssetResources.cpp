#include "Engine/AssetResources.h"

#include <SDL.h>
#include <sys/stat.h>

#include <filesystem>

#include "Engine/Log.h"

namespace Engine {
namespace {

bool IsSafeName(std::string_view name) {
    return !name.empty() && name.front() != '/' &&
           name.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// The name as a log line can show it: control bytes become '?'.
std::string Printable(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    return out;
}

}  // namespace

AssetResources::AssetResources(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') {
        folder_.pop_back();
    }
}

std::string AssetResources::DefaultAssetsFolder(std::string_view shareFolder) {
#ifdef __ANDROID__
    // SDL reads relative paths from the package's assets.
    static_cast<void>(shareFolder);
    return "";
#else
    return ChooseAssetsFolder(ProgramFolder(), shareFolder, IsFolder).value_or("assets");
#endif
}

std::string AssetResources::ProgramFolder() {
    std::string folder;
    if (char* path = SDL_GetBasePath(); path != nullptr) {
        folder = path;
        SDL_free(path);
    }
    return folder;
}

std::vector<std::string> AssetResources::AssetsFolderCandidates(std::string_view basePath,
                                                                std::string_view shareFolder) {
    std::vector<std::string> candidates;
    if (!basePath.empty()) {
        const std::filesystem::path base(basePath);
        candidates.push_back((base / "assets").lexically_normal().string());
        candidates.push_back(
            (base / ".." / "share" / shareFolder / "assets").lexically_normal().string());
    }
    candidates.push_back("assets");
    return candidates;
}

std::optional<std::string> AssetResources::ChooseAssetsFolder(
    std::string_view basePath, std::string_view shareFolder,
    const std::function<bool(const std::string&)>& isFolder) {
    for (std::string& candidate : AssetsFolderCandidates(basePath, shareFolder)) {
        if (isFolder(candidate)) {
            return std::move(candidate);
        }
    }
    return std::nullopt;
}

bool AssetResources::IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::vector<std::uint8_t>> AssetResources::ReadFirst(
    std::string_view name, const std::vector<std::string>& paths) {
    if (!IsSafeName(name)) {
        LogError("Invalid resource name: '" + Printable(name) + "'");
        return std::nullopt;
    }
    for (const std::string& relative : paths) {
        const std::string path = folder_.empty() ? relative : folder_ + "/" + relative;
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (file == nullptr) {
            continue;
        }
        std::vector<std::uint8_t> data;
        const Sint64 size = SDL_RWsize(file);  // -1 where the size is unknown
        if (size > 0 && static_cast<std::uint64_t>(size) <= MAX_FILE_BYTES) {
            data.reserve(static_cast<std::size_t>(size));
        }
        std::uint8_t buffer[16384];
        bool tooLarge = size > 0 && static_cast<std::uint64_t>(size) > MAX_FILE_BYTES;
        while (!tooLarge) {
            const std::size_t got = SDL_RWread(file, buffer, 1, sizeof buffer);
            if (got == 0) {
                break;
            }
            data.insert(data.end(), buffer, buffer + got);
            tooLarge = data.size() > MAX_FILE_BYTES;
        }
        SDL_RWclose(file);
        if (tooLarge) {
            LogError("Resource too large: " + path);
            return std::nullopt;
        }
        return data;
    }
    return std::nullopt;
}

std::optional<std::string> AssetResources::ReadFirstText(std::string_view name,
                                                         const std::vector<std::string>& paths) {
    auto data = ReadFirst(name, paths);
    if (!data) {
        return std::nullopt;
    }
    return std::string(data->begin(), data->end());
}

std::optional<std::string> AssetResources::LoadText(std::string_view name) {
    const std::string file = std::string(name) + ".txt";
    std::vector<std::string> paths;
    if (const auto underscore = name.find('_'); name.find('/') == std::string_view::npos &&
                                                underscore != std::string_view::npos &&
                                                underscore > 0) {
        paths.push_back(std::string(name.substr(0, underscore)) + "/" + file);
    }
    paths.push_back(file);
    return ReadFirstText(name, paths);
}

std::optional<std::string> AssetResources::LoadScene(std::string_view name) {
    return ReadFirstText(name, {"scenes/" + std::string(name) + ".json"});
}

std::optional<std::vector<std::uint8_t>> AssetResources::LoadSound(std::string_view name) {
    return ReadFirst(name, {std::string(name) + ".wav", std::string(name) + ".ogg"});
}

std::optional<std::string> AssetResources::LoadSprite(std::string_view name) {
    return ReadFirstText(name, {"sprites/" + std::string(name) + ".svg"});
}

std::optional<std::vector<std::uint8_t>> AssetResources::LoadFont(std::string_view name) {
    return ReadFirst(
        name, {"fonts/" + std::string(name) + ".ttf", "fonts/" + std::string(name) + ".otf"});
}

std::optional<std::string> AssetResources::LoadPalette(std::string_view name) {
    return ReadFirstText(name, {"themes/" + std::string(name) + ".json"});
}

}  // namespace Engine
