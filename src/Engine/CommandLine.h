#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// How a run goes: from the command line, or set by the web page.
struct AppOptions {
    bool headless = false;
    int windowWidth = 540;
    int windowHeight = 960;
    std::string scene;      // the first scene; empty: the game's default
    std::string assetsDir;  // empty: AssetResources::DefaultAssetsFolder of the app's identity
    std::string dataDir;    // empty: DiskFiles::DefaultDataFolder of the app's identity
    std::string scriptFile;
    double fixedStep = 1.0 / 60.0;
    bool stats = false;
    std::string restoreFile;  // a backup the player asks to restore at start
};

// Parses the command line (the arguments after the program's name). Returns none and fills
// `error` for a bad one.
std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error);
// The usage lines, which name the program.
std::string CommandLineUsage(std::string_view executableName);

}  // namespace Engine
