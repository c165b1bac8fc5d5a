// The shipped faces draw every character the game draws in them: each language's texts in the
// faces of its script, and every language's own name, which the settings list in every language.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Model/PexiloLanguageType.h"

namespace {

namespace fs = std::filesystem;

// tests/managers/ContentFontsTests.cpp -> the repository's assets folder.
const fs::path ASSETS = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

const std::vector<std::string> CJK_FACES = {"NotoSansJP-Regular", "NotoSansJP-Bold",
                                            "NotoSansSC-Regular", "NotoSansSC-Bold",
                                            "NotoSansKR-Regular", "NotoSansKR-Bold"};

// The faces that draw a language's texts (what the game puts in the place of Roboto).
std::vector<std::string> FacesOf(PexiloLanguageType language) {
    switch (language) {
        case PexiloLanguageType::JA:
            return {"NotoSansJP-Regular", "NotoSansJP-Bold"};
        case PexiloLanguageType::ZH_HANS:
            return {"NotoSansSC-Regular", "NotoSansSC-Bold"};
        case PexiloLanguageType::KO:
            return {"NotoSansKR-Regular", "NotoSansKR-Bold"};
        default:
            return {"Roboto-Regular", "Roboto-Bold"};
    }
}

bool IsCjkFace(const std::string& face) {
    return face.rfind("NotoSans", 0) == 0;
}

// The code points of a UTF-8 text; a byte that starts no valid sequence is U+FFFD.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
            value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
        }
        out.push_back(lead >= 0x80 && lead < 0xC0 ? char32_t{0xFFFD} : value);
        at += length;
    }
    return out;
}

std::string Describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    std::string utf8;
    if (c < 0x80) {
        utf8 = std::string(1, static_cast<char>(c));
    } else if (c < 0x800) {
        utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    } else {
        utf8 = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return std::string(code) + " '" + utf8 + "'";
}

// The shipped faces, opened by SDL_ttf as the game opens them.
class ShippedFaces : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    void TearDown() override {
        faces_.clear();
        TTF_Quit();
    }

    TTF_Font* Face(const std::string& name) {
        if (auto it = faces_.find(name); it != faces_.end()) {
            return it->second.get();
        }
        TTF_Font* font = nullptr;
        for (const char* extension : {".ttf", ".otf"}) {
            const fs::path path = ASSETS / "fonts" / (name + extension);
            if (font == nullptr && fs::exists(path)) {
                font = TTF_OpenFont(path.c_str(), 16);
            }
        }
        return faces_.emplace(name, std::unique_ptr<TTF_Font, void (*)(TTF_Font*)>(font, Close))
            .first->second.get();
    }

    // Fails, naming the characters the face lacks, where they are and what to do.
    void ExpectProvides(const std::string& face, std::string_view text, const std::string& where) {
        TTF_Font* font = Face(face);
        ASSERT_NE(font, nullptr) << face << " is not in assets/fonts/ or cannot be opened";
        std::set<char32_t> missing;
        for (const char32_t c : CodePoints(text)) {
            if (c >= 0x20 && (c < 0x7F || c >= 0xA0) && TTF_GlyphIsProvided32(font, c) == 0) {
                missing.insert(c);
            }
        }
        std::string list;
        for (const char32_t c : missing) {
            list += (list.empty() ? "" : ", ") + Describe(c);
        }
        EXPECT_TRUE(missing.empty()) << face << " lacks " << list << " of " << where << "; "
                                     << (IsCjkFace(face) ? "run `make fonts` to cut the faces again"
                                                         : "that text needs a face that has them");
    }

private:
    static void Close(TTF_Font* font) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    std::map<std::string, std::unique_ptr<TTF_Font, void (*)(TTF_Font*)>> faces_;
};

TEST_F(ShippedFaces, DrawEveryCharacterOfTheirLanguagesFiles) {
    int files = 0;
    for (const PexiloLanguageType language : PexiloLanguageTypeMethods::AllLanguages()) {
        const std::string name =
            "lang_" + std::string(PexiloLanguageTypeMethods::GetStringOfType(language)) + ".txt";
        std::ifstream in(ASSETS / "lang" / name, std::ios::binary);
        if (!in) {
            continue;  // a language whose file is not written yet
        }
        ++files;
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        for (const std::string& face : FacesOf(language)) {
            ExpectProvides(face, text, "assets/lang/" + name);
        }
    }
    EXPECT_GE(files, 1) << "no language file under " << (ASSETS / "lang");
}

TEST_F(ShippedFaces, DrawEveryLanguagesOwnNameInItsFaceAndInEveryCjkFace) {
    for (const PexiloLanguageType language : PexiloLanguageTypeMethods::AllLanguages()) {
        const std::string_view name = PexiloLanguageTypeMethods::NativeName(language);
        const std::string where = "the language name \"" + std::string(name) + "\"";
        for (const std::string& face : FacesOf(language)) {
            ExpectProvides(face, name, where);
        }
        for (const std::string& face : CJK_FACES) {
            ExpectProvides(face, name, where);
        }
    }
}

}  // namespace
