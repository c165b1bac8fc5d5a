// A backup comes from anywhere a player finds a file or a code: any bytes must read without
// crashing; what reads must write and read again unchanged, and restoring it over itself must
// change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Engine/Log.h"
#include "Managers/PexiloBackup.h"

namespace {

class QuietSink final : public Engine::LogSink {
public:
    void Write(Engine::LogLevel, std::string_view) override {}
};

template <typename Records>
std::string Joined(const Records& records) {
    std::string out;
    for (const auto& r : records) {
        out += r->fullSaveString + "\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietSink quiet;
    static Engine::LogSink* installed = Engine::SetLogSink(&quiet);
    (void)installed;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::string> decoded = PexiloBackup::FromCode(text)) {
        PexiloBackup::Read(*decoded);
    }
    const PexiloBackupRead read = PexiloBackup::Read(text);
    if (read.error != PexiloBackupError::NONE) {
        return 0;
    }
    const std::string written = PexiloBackup::Write(read.content, read.created);
    const PexiloBackupRead again = PexiloBackup::Read(written);
    if (again.error != PexiloBackupError::NONE || again.skippedLines != 0 ||
        Joined(again.content.ongoing) != Joined(read.content.ongoing) ||
        Joined(again.content.finished) != Joined(read.content.finished) ||
        Joined(again.content.solves) != Joined(read.content.solves) ||
        again.content.counters != read.content.counters ||
        again.content.settings != read.content.settings) {
        std::abort();
    }
    if (!PlanBackupMerge(read.content, read.content, 19).Empty()) {
        std::abort();
    }
    return 0;
}
