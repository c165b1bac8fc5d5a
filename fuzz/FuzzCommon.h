#pragma once
// Shared by the fuzz targets: a trap for broken invariants, a silent log and the splitting
// of one input into several files.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Engine/Log.h"

namespace Fuzz {

inline void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Keeps the fuzzer's output readable: the readers log every line they skip.
inline void Silence() {
    class QuietSink final : public Engine::LogSink {
    public:
        void Write(Engine::LogLevel, std::string_view) override {}
    };
    static QuietSink quiet;
    static Engine::LogSink* installed = Engine::SetLogSink(&quiet);
    (void)installed;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at every separator, into at most `most` pieces (the last takes the rest).
inline std::vector<std::string_view> Split(std::string_view input, std::string_view separator,
                                           std::size_t most) {
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < most) {
        const std::size_t at = input.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        pieces.push_back(input.substr(0, at));
        input.remove_prefix(at + separator.size());
    }
    pieces.push_back(input);
    return pieces;
}

}  // namespace Fuzz
