#include "Managers/PexiloTranslationLine.h"

#include <algorithm>

#include "Engine/Files.h"
#include "Model/PexiloException.h"

namespace {

constexpr char32_t REPLACEMENT_CHAR = 0xFFFD;

// Length in bytes of the valid UTF-8 sequence at text[pos], or 0 when it is not valid
// (a stray continuation byte, a truncated, overlong or surrogate sequence).
std::size_t ValidSequenceLength(std::string_view text, std::size_t pos) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
        secondMax = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - pos < length) {
        return 0;
    }
    if (byteAt(pos + 1) < secondMin || byteAt(pos + 1) > secondMax) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((byteAt(pos + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// UTF-8 output fed with UTF-16 code units from escapes and with raw UTF-8 text: a high
// surrogate waits for the low one that may follow; alone, either becomes U+FFFD.
class Utf8Output {
public:
    explicit Utf8Output(std::size_t capacity) { out_.reserve(capacity); }

    void AppendUnit(char32_t unit) {
        if (pendingHigh_ != 0) {
            if (IsLowSurrogate(unit)) {
                AppendUtf8(out_, 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (unit - 0xDC00));
                pendingHigh_ = 0;
                return;
            }
            Flush();
        }
        if (IsHighSurrogate(unit)) {
            pendingHigh_ = unit;
        } else {
            AppendUtf8(out_, IsLowSurrogate(unit) ? REPLACEMENT_CHAR : unit);
        }
    }

    void AppendRaw(std::string_view bytes) {
        if (bytes.empty()) {
            return;
        }
        Flush();
        out_ += bytes;
    }

    std::string Take() {
        Flush();
        return std::move(out_);
    }

private:
    void Flush() {
        if (pendingHigh_ != 0) {
            AppendUtf8(out_, REPLACEMENT_CHAR);
            pendingHigh_ = 0;
        }
    }

    std::string out_;
    char32_t pendingHigh_ = 0;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsAsciiWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads one escape after the backslash at `backslash`; `pos` is just past the backslash and
// is moved past the escape.
class EscapeScanner {
public:
    EscapeScanner(std::string_view text, Utf8Output& out) : text_(text), out_(out) {}

    void ScanCharEscape(std::size_t backslash, std::size_t& pos) {
        backslash_ = backslash;
        const char ch = text_[pos++];
        if (ch >= '0' && ch <= '7') {
            --pos;
            ScanOctal(pos);
            return;
        }
        switch (ch) {
            case 'x':
                out_.AppendUnit(ScanHex(pos, 2));
                return;
            case 'u':
                out_.AppendUnit(ScanHex(pos, 4));
                return;
            case 'a':
                out_.AppendUnit(0x07);
                return;
            case 'b':
                out_.AppendUnit(0x08);
                return;
            case 'e':
                out_.AppendUnit(0x1B);
                return;
            case 'f':
                out_.AppendUnit(0x0C);
                return;
            case 'n':
                out_.AppendUnit(0x0A);
                return;
            case 'r':
                out_.AppendUnit(0x0D);
                return;
            case 't':
                out_.AppendUnit(0x09);
                return;
            case 'v':
                out_.AppendUnit(0x0B);
                return;
            case 'c':
                ScanControl(pos);
                return;
            default:
                break;
        }
        if (IsAsciiWordChar(ch)) {
            Fail(std::string("Unrecognized escape sequence \\") + ch);
        }
        // Any other character stands for itself; a whole UTF-8 sequence is kept together.
        const std::size_t start = pos - 1;
        const std::size_t length = ValidSequenceLength(text_, start);
        pos = start + (length == 0 ? 1 : length);
        out_.AppendRaw(text_.substr(start, pos - start));
    }

private:
    // At most three octal digits; like Perl, a value above 0377 keeps its low eight bits.
    void ScanOctal(std::size_t& pos) {
        unsigned value = 0;
        for (int digits = 0; digits < 3 && pos < text_.size(); ++digits) {
            const char c = text_[pos];
            if (c < '0' || c > '7') {
                break;
            }
            value = value * 8 + static_cast<unsigned>(c - '0');
            ++pos;
        }
        out_.AppendUnit(value & 0xFF);
    }

    char32_t ScanHex(std::size_t& pos, int digits) {
        if (text_.size() - pos < static_cast<std::size_t>(digits)) {
            Fail("Insufficient hex digits");
        }
        char32_t value = 0;
        for (int i = 0; i < digits; ++i) {
            const int d = HexValue(text_[pos++]);
            if (d < 0) {
                Fail("Insufficient hex digits");
            }
            value = value * 16 + static_cast<char32_t>(d);
        }
        return value;
    }

    // \c followed by a letter or one of @[\]^_ gives the control character 0 to 31.
    void ScanControl(std::size_t& pos) {
        if (pos >= text_.size()) {
            Fail("Missing control character");
        }
        char ch = text_[pos++];
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - ('a' - 'A'));
        }
        if (ch < '@' || ch > '_') {
            Fail("Unrecognized control character");
        }
        out_.AppendUnit(static_cast<char32_t>(ch - '@'));
    }

    [[noreturn]] void Fail(const std::string& message) const {
        throw PexiloException(message + " at offset " + std::to_string(backslash_));
    }

    std::string_view text_;
    Utf8Output& out_;
    std::size_t backslash_ = 0;
};

}  // namespace

PexiloTranslationLine::PexiloTranslationLine(std::string elemNameParam,
                                             std::string translatedTextParam)
    : elemName(std::move(elemNameParam)), translatedText(std::move(translatedTextParam)) {}

std::shared_ptr<const PexiloTranslationLine> PexiloTranslationLine::ParseLine(
    std::string_view fullText) {
    if (Utf16Length(fullText) < MIN_LINE_CHARS) {
        return nullptr;
    }
    const std::size_t first = fullText.find(SEPARATOR);
    const bool twoPieces =
        first != std::string_view::npos &&
        fullText.find(SEPARATOR, first + SEPARATOR.size()) == std::string_view::npos;
    if (!twoPieces) {
        throw PexiloException("Translation - Invalid number of fields! " + std::string(fullText));
    }
    return std::make_shared<const PexiloTranslationLine>(
        std::string(fullText.substr(0, first)),
        std::string(fullText.substr(first + SEPARATOR.size())));
}

std::vector<std::string_view> PexiloTranslationLine::SplitFileText(std::string_view fileText) {
    fileText = Engine::WithoutByteOrderMark(fileText);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = fileText.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(fileText.substr(start));
            return lines;
        }
        lines.push_back(fileText.substr(start, end - start));
        start = end + 1;
    }
}

std::string PexiloTranslationLine::Unescape(std::string_view text) {
    std::size_t pos = text.find('\\');
    if (pos == std::string_view::npos) {
        return std::string(text);
    }
    Utf8Output out(text.size());
    EscapeScanner scanner(text, out);
    out.AppendRaw(text.substr(0, pos));
    while (pos < text.size()) {
        const std::size_t backslash = pos++;
        if (pos < text.size()) {
            scanner.ScanCharEscape(backslash, pos);
        }
        const std::size_t literalEnd = std::min(text.find('\\', pos), text.size());
        out.AppendRaw(text.substr(pos, literalEnd - pos));
        pos = literalEnd;
    }
    return out.Take();
}

std::size_t PexiloTranslationLine::Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t length = ValidSequenceLength(utf8, pos);
        units += length == 4 ? 2 : 1;
        pos += length == 0 ? 1 : length;
    }
    return units;
}
