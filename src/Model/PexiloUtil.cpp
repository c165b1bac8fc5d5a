#include "Model/PexiloUtil.h"

#include <charconv>
#include <cstdlib>

#include "Model/PexiloException.h"

namespace PexiloUtil {
namespace {

// Appends a number with at least two digits and a leading minus when negative.
void AppendTwoDigits(std::string& out, int value) {
    if (value < 0) {
        out += '-';
    }
    const long long magnitude = std::llabs(static_cast<long long>(value));
    if (magnitude < 10) {
        out += '0';
    }
    out += std::to_string(magnitude);
}

}  // namespace

std::string_view GetFilenameSuffix(SaveFileType fileType) {
    switch (fileType) {
        case SaveFileType::MAIN_FILE:
            return "";
        case SaveFileType::TEMP_WRITE:
            return "_temp";
        case SaveFileType::PREV_FILE:
            return "_prev";
    }
    throw PexiloException("Unknown fileType: " +
                          std::to_string(static_cast<std::int32_t>(fileType)));
}

std::string FormatHoursMinutesSecondsString(int timeSeconds) {
    const int hours = timeSeconds / 3600;
    const int minutes = timeSeconds / 60 - hours * 60;
    const int seconds = timeSeconds % 60;
    std::string out;
    out.reserve(12);
    AppendTwoDigits(out, hours);
    out += ':';
    AppendTwoDigits(out, minutes);
    out += ':';
    AppendTwoDigits(out, seconds);
    return out;
}

std::string FormatMinutesSecondsString(int timeSeconds) {
    const int minutes = timeSeconds / 60 - (timeSeconds / 3600) * 60;
    const int seconds = timeSeconds % 60;
    std::string out;
    out.reserve(8);
    AppendTwoDigits(out, minutes);
    out += ':';
    AppendTwoDigits(out, seconds);
    return out;
}

bool TryParseInt32(std::string_view text, std::int32_t& result) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) {
        return false;
    }
    result = value;
    return true;
}

std::int32_t ParseInt32(std::string_view text) {
    std::int32_t value = 0;
    if (!TryParseInt32(text, value)) {
        throw PexiloFormatException("Input string was not in a correct format: '" +
                                    std::string(text) + "'");
    }
    return value;
}

}  // namespace PexiloUtil
