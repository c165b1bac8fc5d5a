// The preferences file is read back from the device: any bytes must load without crashing,
// and what loads must save and load again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Engine/Log.h"
#include "Engine/Prefs.h"
#include "Engine/Testing/MemoryFiles.h"

namespace {

class QuietSink final : public Engine::LogSink {
public:
    void Write(Engine::LogLevel, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietSink quiet;
    static Engine::LogSink* installed = Engine::SetLogSink(&quiet);
    (void)installed;
    Engine::MemoryFiles files;
    files.files[std::string(Engine::Prefs::FILE_NAME)] =
        std::string(reinterpret_cast<const char*>(data), size);
    Engine::Prefs prefs(files);
    prefs.GetInt("PREF_IS_SOUND_ENABLED", 1);
    prefs.GetString("PREF_SELECTED_LANGUAGE", "EN");
    prefs.SetInt("PREF_NUMBER_OF_EXECUTIONS", prefs.GetInt("PREF_NUMBER_OF_EXECUTIONS", 0) + 1);
    if (!prefs.Save()) {
        std::abort();  // an in-memory folder never refuses a write
    }
    Engine::Prefs reread(files);
    if (reread.GetInt("PREF_NUMBER_OF_EXECUTIONS", -7) !=
        prefs.GetInt("PREF_NUMBER_OF_EXECUTIONS", -8)) {
        std::abort();
    }
    return 0;
}
