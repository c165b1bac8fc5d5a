#include "Engine/CommandLine.h"

#include <exception>

namespace Engine {
namespace {

bool ParseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    try {
        std::size_t a = 0;
        std::size_t b = 0;
        w = std::stoi(text.substr(0, x), &a);
        h = std::stoi(text.substr(x + 1), &b);
        return a == x && b == text.size() - x - 1 && w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::string CommandLineUsage(std::string_view executableName) {
    const std::string head = "usage: " + std::string(executableName) + " ";
    return head + "[--headless] [--window WxH] [--scene NAME] [--assets DIR]\n" +
           std::string(head.size(), ' ') +
           "[--data-dir DIR] [--script FILE] [--fixed-step S] [--stats]\n" +
           std::string(head.size(), ' ') + "[--restore BACKUP]\n";
}

std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error) {
    AppOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--window") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            if (!ParseSize(*v, o.windowWidth, o.windowHeight)) {
                error = "--window needs WIDTHxHEIGHT, e.g. 540x960";
                return std::nullopt;
            }
        } else if (a == "--scene" || a == "--assets" || a == "--data-dir" || a == "--script" ||
                   a == "--restore") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            (a == "--scene"      ? o.scene
             : a == "--assets"   ? o.assetsDir
             : a == "--data-dir" ? o.dataDir
             : a == "--restore"  ? o.restoreFile
                                 : o.scriptFile) = *v;
        } else if (a == "--fixed-step") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            try {
                o.fixedStep = std::stod(*v);
            } catch (const std::exception&) {
                o.fixedStep = 0;
            }
            if (!(o.fixedStep > 0.0 && o.fixedStep <= 1.0)) {
                error = "--fixed-step needs seconds between 0 and 1";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace Engine
