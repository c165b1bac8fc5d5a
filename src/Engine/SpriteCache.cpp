/*
 * Turns SVG sprites into pictures of an exact pixel size and keeps them for reuse. A request first
 * looks for a finished picture under name, width and height. On a miss the SVG text comes from a
 * second store, its root tag is rewritten to the wanted size, and the result is rasterised and
 * stored. Failures are remembered as well, so a broken sprite is not worked on again at every
 * request. The caller passes its frame number with a request, and eviction measures an entry's age
 * against it.
 */
#include "Engine/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Resources.h"

namespace Engine {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the root <svg element starts, skipping the XML declaration, comments and doctype.
std::optional<std::size_t> FindRoot(std::string_view svg) {
    std::size_t pos = 0;
    while ((pos = svg.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = svg.substr(pos);
        std::string_view close;
        if (rest.starts_with("<!--")) {
            close = "-->";
        } else if (rest.starts_with("<?")) {
            close = "?>";
        } else if (rest.starts_with("<!")) {
            close = ">";
        } else if (rest.starts_with("<svg") && rest.size() > 4 &&
                   (IsSpace(rest[4]) || rest[4] == '>' || rest[4] == '/')) {
            return pos;
        } else {
            return std::nullopt;  // another element before the root
        }
        // The whole construct is skipped, so an "<svg" inside a comment does not count as the
        // root. When the closing mark is absent there is no root to find.
        const std::size_t end = svg.find(close, pos + 2);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        pos = end + close.size();
    }
    return std::nullopt;
}

// The views point into the caller's SVG text and must not outlive it. The quote is kept so that a
// value containing the other kind of quote can be written back unchanged.
struct Attribute {
    std::string_view name;
    std::string_view value;
    char quote = '"';
};

// Reads a decimal number at the start of text; where it ends, or null when there is none.
// (libc++ before 17, emscripten's among them, has no floating-point from_chars.)
const char* ParseFloat(std::string_view text, float& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // strtof also takes hex, inf and nan: only what from_chars takes is let through.
    const std::size_t length = text.find_first_not_of("0123456789.eE+-");
    // strtof needs a terminating null, which a string_view does not promise, hence the copy. It
    // may hold more than the number: for "10em" it is "10e", strtof stops after "10", and the
    // returned pointer leads to "em" in the original text.
    const std::string number(text.substr(0, length));
    // from_chars takes no leading plus, so both branches refuse it.
    if (number.empty() || number.front() == '+') {
        return nullptr;
    }
    char* stop = nullptr;
    value = std::strtof(number.c_str(), &stop);
    if (stop == number.c_str()) {
        return nullptr;
    }
    return text.data() + (stop - number.c_str());
#else
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} ? end : nullptr;
#endif
}

// A length in user units: a plain number or one in "px".
std::optional<float> ParsePixels(std::string_view text) {
    // from_chars does not skip leading whitespace itself.
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    float value = 0.0f;
    const char* end = ParseFloat(text, value);
    if (end == nullptr || value <= 0.0f) {
        return std::nullopt;
    }
    // What follows the number decides: " 24px " gives 24, while "50%", "10em" and "24 px" give
    // nothing, since only trailing space is trimmed from the unit.
    std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
    while (!unit.empty() && IsSpace(unit.back())) {
        unit.remove_suffix(1);
    }
    if (!unit.empty() && unit != "px") {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Works in three passes: collect the root's attributes, find the area to stretch, write the tag
// anew. For 48 x 48, <svg width="24" height="12"> becomes <svg viewBox="0 0 24.000000 12.000000"
// width="48" height="48" preserveAspectRatio="none">. The text before and after the start tag is
// copied as it is.
std::optional<std::string> FitSvgToPixels(std::string_view svg, int width, int height) {
    const std::optional<std::size_t> root = FindRoot(svg);
    if (!root || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    // Read the root's attributes up to the end of its start tag.
    std::vector<Attribute> attributes;
    std::size_t pos = *root + 4;
    std::size_t tagEnd = std::string_view::npos;
    while (pos < svg.size()) {
        if (IsSpace(svg[pos])) {
            ++pos;
        } else if (svg[pos] == '>' || svg.substr(pos).starts_with("/>")) {
            tagEnd = pos;
            break;
        } else {
            const std::size_t nameStart = pos;
            while (pos < svg.size() && svg[pos] != '=' && !IsSpace(svg[pos]) && svg[pos] != '>') {
                ++pos;
            }
            const std::string_view name = svg.substr(nameStart, pos - nameStart);
            while (pos < svg.size() && IsSpace(svg[pos])) {
                ++pos;
            }
            // XML has no attributes without a value, so a bare name means a malformed tag and the
            // document is refused.
            if (pos >= svg.size() || svg[pos] != '=') {
                return std::nullopt;
            }
            ++pos;
            while (pos < svg.size() && IsSpace(svg[pos])) {
                ++pos;
            }
            if (pos >= svg.size() || (svg[pos] != '"' && svg[pos] != '\'')) {
                return std::nullopt;
            }
            const char quote = svg[pos];
            // Searching for the same quote steps over any '>' or other quote inside the value,
            // which would otherwise seem to end the tag or the value.
            const std::size_t valueEnd = svg.find(quote, pos + 1);
            if (valueEnd == std::string_view::npos) {
                return std::nullopt;
            }
            attributes.push_back({name, svg.substr(pos + 1, valueEnd - pos - 1), quote});
            pos = valueEnd + 1;
        }
    }
    // The text ran out before the start tag was closed.
    if (tagEnd == std::string_view::npos) {
        return std::nullopt;
    }

    const Attribute* viewBox = nullptr;
    std::optional<float> ownWidth;
    std::optional<float> ownHeight;
    for (const Attribute& attribute : attributes) {
        if (attribute.name == "viewBox") {
            viewBox = &attribute;
        } else if (attribute.name == "width") {
            ownWidth = ParsePixels(attribute.value);
        } else if (attribute.name == "height") {
            ownHeight = ParsePixels(attribute.value);
        }
    }
    // Without a view box the document's own size is the area to stretch.
    if (viewBox == nullptr && (!ownWidth || !ownHeight)) {
        return std::nullopt;
    }

    std::string out(svg.substr(0, *root));
    out += "<svg";
    for (const Attribute& attribute : attributes) {
        // These three are written afresh below; keeping the old ones would repeat an attribute,
        // which XML forbids.
        if (attribute.name == "width" || attribute.name == "height" ||
            attribute.name == "preserveAspectRatio") {
            continue;
        }
        out += ' ';
        out += attribute.name;
        out += '=';
        out += attribute.quote;
        out += attribute.value;
        out += attribute.quote;
    }
    if (viewBox == nullptr) {
        out +=
            " viewBox=\"0 0 " + std::to_string(*ownWidth) + ' ' + std::to_string(*ownHeight) + '"';
    }
    out += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" preserveAspectRatio=\"none\"";
    // Starts at the tag's own end, so ">" or "/>" is carried over together with the content.
    out += svg.substr(tagEnd);
    return out;
}

// Both key forms must hash alike for lookup by view to work, so the overload for Key delegates
// here. Mixing the fields one after another makes their order count: 64 x 32 and 32 x 64 are not
// bound to collide.
std::size_t SpriteCache::KeyHash::operator()(const KeyView& key) const {
    std::size_t hash = std::hash<std::string_view>{}(key.name);
    hash ^= std::hash<int>{}(key.width) + 0x9e3779b9u + (hash << 6) + (hash >> 2);
    hash ^= std::hash<int>{}(key.height) + 0x9e3779b9u + (hash << 6) + (hash >> 2);
    return hash;
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, Resources& resources)
    : renderer_(renderer), resources_(resources) {}

SpriteCache::~SpriteCache() {
    Clear();
}

const Picture* SpriteCache::Get(std::string_view name, int width, int height, std::uint64_t frame) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    // The view lets a hit go without building a std::string; the owning Key is made only when an
    // entry is added.
    auto it = textures_.find(KeyView{name, width, height});
    if (it == textures_.end()) {
        const std::string* svg = Source(name);
        if (svg == nullptr) {
            return nullptr;
        }
        // Stored even when the picture is empty, so a failure is not retried at this size until
        // the entry is evicted or cleared.
        Entry entry{Rasterise(name, *svg, width, height), frame};
        textureBytes_ += entry.picture.Bytes();
        it = textures_.emplace(Key{std::string(name), width, height}, std::move(entry)).first;
    }
    // Marks hits and failed entries alike as used. The returned pointer survives later insertions,
    // because an unordered_map does not move its elements when it rehashes.
    it->second.lastUsed = frame;
    return it->second.picture ? &it->second.picture : nullptr;
}

const std::string* SpriteCache::Source(std::string_view name) {
    auto it = sources_.find(name);
    if (it == sources_.end()) {
        // A missing sprite is stored as an empty optional, so the resources are asked once per
        // name. Neither Evict nor Clear empties this map, and a picture made again needs no second
        // load.
        it = sources_.emplace(std::string(name), resources_.LoadSprite(name)).first;
        if (!it->second) {
            WarnOnce(name, "Sprite not found: " + std::string(name));
        }
    }
    return it->second ? &*it->second : nullptr;
}

Picture SpriteCache::Rasterise(std::string_view name, const std::string& svg, int width,
                               int height) {
    // Only a root that can be sized is handed on: every sprite is then rasterised at exactly
    // its drawn size, and SDL_image never sees a document it cannot parse.
    const std::optional<std::string> fitted = FitSvgToPixels(svg, width, height);
    if (!fitted) {
        WarnOnce(name, "Sprite " + std::string(name) +
                           " is no SVG document with a viewBox or a width and height in pixels");
        return {};
    }
    // Counts attempts, including those that fail below.
    ++rasterisations_;
    // The stream reads straight from the fitted string without copying it, so that string must
    // live until the stream is closed.
    SDL_RWops* stream = SDL_RWFromConstMem(fitted->data(), static_cast<int>(fitted->size()));
    SDL_Surface* surface = stream != nullptr ? IMG_LoadSizedSVG_RW(stream, width, height) : nullptr;
    // IMG_LoadSizedSVG_RW leaves the stream open, whether it succeeds or not.
    if (stream != nullptr) {
        SDL_RWclose(stream);
    }
    if (surface == nullptr) {
        WarnOnce(name,
                 "Sprite " + std::string(name) + " could not be rasterised: " + IMG_GetError());
        return {};
    }
    std::string error;
    Picture picture = Picture::FromSurface(renderer_, surface, error);
    if (!picture) {
        WarnOnce(name, "Sprite " + std::string(name) + " could not be kept: " + error);
    }
    // The surface is still owned here after FromSurface, and is freed whether or not a picture
    // came of it.
    SDL_FreeSurface(surface);
    return picture;
}

// One set serves all kinds of warning: after the first for a name, later ones are silent, even for
// another cause or size.
void SpriteCache::WarnOnce(std::string_view name, std::string_view message) {
    if (warned_.emplace(name).second) {
        LogWarning(message);
    }
}

// An entry goes once its age reaches unusedFrames: with 60 and a last use in frame 40, it stays in
// frame 99 and goes in frame 100. The subtraction is unsigned, so frame must not be lower than a
// stored lastUsed.
void SpriteCache::Evict(std::uint64_t frame, std::uint64_t unusedFrames) {
    std::erase_if(textures_, [&](const auto& item) {
        const Entry& entry = item.second;
        if (frame - entry.lastUsed < unusedFrames) {
            return false;
        }
        // Undoes what Get added for this entry, so the total matches the pictures held.
        textureBytes_ -= entry.picture.Bytes();
        return true;
    });
}

void SpriteCache::Clear() {
    textures_.clear();
    textureBytes_ = 0;
}

}  // namespace Engine
