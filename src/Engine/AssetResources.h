#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Resources.h"

namespace Engine {

// Resources read from an assets folder through SDL's file layer. File names follow the
// resource names: a text "group_rest" is group/group_rest.txt (or group_rest.txt at the
// top, or "dir/name" as dir/name.txt), a sound "Sounds/x" is Sounds/x.wav or Sounds/x.ogg, a
// font fonts/x.ttf or fonts/x.otf.
// Names that would leave the folder (absolute, "..", '\\', NUL) are not found.
class AssetResources final : public Resources {
public:
    // Files larger than this are refused rather than read into memory.
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

    // An empty folder reads paths as they are (on Android: from the package's assets).
    explicit AssetResources(std::string folder);

    // The first of AssetsFolderCandidates(ProgramFolder(), shareFolder) that is a folder, else
    // "assets" in the working folder (which the start then reports missing); on Android the
    // package's assets.
    static std::string DefaultAssetsFolder(std::string_view shareFolder);

    // Where a desktop run looks for its assets, in order: "assets" beside the program (a build
    // tree or a portable folder), "../share/<shareFolder>/assets" from the program's folder (an
    // installed prefix, found wherever it was moved), "assets" in the working folder.
    // basePath is the program's folder, with or without its last '/'; empty when unknown.
    static std::vector<std::string> AssetsFolderCandidates(std::string_view basePath,
                                                           std::string_view shareFolder);
    // The first candidate that isFolder accepts; none when none is a folder.
    static std::optional<std::string> ChooseAssetsFolder(
        std::string_view basePath, std::string_view shareFolder,
        const std::function<bool(const std::string&)>& isFolder);
    // The program's folder as SDL_GetBasePath gives it; empty when unknown.
    static std::string ProgramFolder();
    // Whether the path names a folder (following links).
    static bool IsFolder(const std::string& path);

    const std::string& Folder() const { return folder_; }

    std::optional<std::string> LoadText(std::string_view name) override;
    std::optional<std::string> LoadScene(std::string_view name) override;
    std::optional<std::vector<std::uint8_t>> LoadSound(std::string_view name) override;
    std::optional<std::string> LoadSprite(std::string_view name) override;
    std::optional<std::vector<std::uint8_t>> LoadFont(std::string_view name) override;
    std::optional<std::string> LoadPalette(std::string_view name) override;

private:
    // The first of the candidate files (relative to the folder) that can be opened.
    std::optional<std::vector<std::uint8_t>> ReadFirst(std::string_view name,
                                                       const std::vector<std::string>& paths);
    std::optional<std::string> ReadFirstText(std::string_view name,
                                             const std::vector<std::string>& paths);

    std::string folder_;
};

}  // namespace Engine
