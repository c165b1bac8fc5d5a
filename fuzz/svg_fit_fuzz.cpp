// Feeds an SVG document to Engine::FitSvgToPixels, the pre-parse before rasterising a sprite,
// at a few pixel sizes. It throws nothing and gives a document or none. A bug: a crash, a
// document for a size below 1, a document that does not keep the input up to its root element
// and from the end of the root's start tag, or a result that fitting again changes (fitting
// the result to a size must give what fitting the input to that size gives).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/SpriteCache.h"
#include "FuzzCommon.h"

namespace {

using Fuzz::Check;

struct Size {
    int width;
    int height;
};
constexpr Size SIZES[] = {{64, 64}, {1, 4096}, {137, 29}};

// The input before the root element and after its start tag, around the rewritten tag.
void CheckKeepsTheDocument(std::string_view svg, const std::string& fitted, Size size) {
    const std::string sized = " width=\"" + std::to_string(size.width) + "\" height=\"" +
                              std::to_string(size.height) + "\" preserveAspectRatio=\"none\"";
    std::size_t common = 0;
    while (common < svg.size() && common < fitted.size() && svg[common] == fitted[common]) {
        ++common;
    }
    // The root is one of the input's own "<svg" inside the common prefix; somewhere after it
    // the new size closes the tag, and the rest is the input's own end, starting at the end
    // of a start tag.
    bool found = false;
    for (std::size_t root = svg.find("<svg");
         root != std::string_view::npos && root + 4 <= common && !found;
         root = svg.find("<svg", root + 1)) {
        for (std::size_t at = fitted.find(sized, root + 4); at != std::string::npos && !found;
             at = fitted.find(sized, at + 1)) {
            const std::string_view rest = std::string_view(fitted).substr(at + sized.size());
            found = rest.size() <= svg.size() - root - 4 && svg.ends_with(rest) &&
                    (rest.starts_with(">") || rest.starts_with("/>"));
        }
    }
    Check(found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Silence();
    const std::string_view svg = Fuzz::AsText(data, size);
    Check(!Engine::FitSvgToPixels(svg, 0, 10));
    Check(!Engine::FitSvgToPixels(svg, 10, -1));
    const std::optional<std::string> first = Engine::FitSvgToPixels(svg, 64, 64);
    for (const Size s : SIZES) {
        const std::optional<std::string> fitted = Engine::FitSvgToPixels(svg, s.width, s.height);
        Check(fitted.has_value() == first.has_value());
        if (!fitted) {
            continue;
        }
        CheckKeepsTheDocument(svg, *fitted, s);
        Check(Engine::FitSvgToPixels(*fitted, s.width, s.height) == fitted);
        Check(Engine::FitSvgToPixels(*first, s.width, s.height) == fitted);
    }
    return 0;
}
