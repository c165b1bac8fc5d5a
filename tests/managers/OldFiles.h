#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The earlier version's files, laid out as Mono's BinaryFormatter writes them.
class OldFileWriter {
public:
    static constexpr std::string_view LIBRARY =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    OldFileWriter() { Byte(0).Int(1).Int(-1).Int(1).Int(0).Byte(12).Int(2).Str(LIBRARY); }

    OldFileWriter& Byte(int b) {
        bytes.push_back(static_cast<char>(b));
        return *this;
    }
    OldFileWriter& Int(std::int32_t v) {
        for (int i = 0; i < 4; ++i) {
            Byte(static_cast<int>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    OldFileWriter& Str(std::string_view text) {
        for (std::size_t n = text.size();; n >>= 7) {
            Byte(static_cast<int>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            if (n <= 0x7F) {
                break;
            }
        }
        bytes += text;
        return *this;
    }
    OldFileWriter& ClassHead(std::string_view name, const std::vector<std::string>& members) {
        Byte(5).Int(1).Str(name).Int(static_cast<std::int32_t>(members.size()));
        for (const std::string& m : members) {
            Str(m);
        }
        return *this;
    }
    // A string member: null, a reference to an equal string written before, or a new string.
    OldFileWriter& Text(const std::optional<std::string>& text) {
        if (!text) {
            return Byte(10);
        }
        const auto earlier = stringIds.find(*text);
        if (earlier != stringIds.end()) {
            return Byte(9).Int(earlier->second);
        }
        stringIds[*text] = nextId;
        return Byte(6).Int(nextId++).Str(*text);
    }
    // An inline value record takes the next id, negated.
    OldFileWriter& ValueId() { return Int(-nextId++); }
    std::string End() { return Byte(11).bytes; }

    std::string bytes;

private:
    std::map<std::string, std::int32_t> stringIds;
    std::int32_t nextId = 3;
};

struct OldMatch {
    float restartTime = 0.0f;
    std::optional<std::string> pencilSaved = std::string(1000, '0');
    std::optional<std::string> penSaved = std::string(100, '0');
    bool soundEnabled = true;
    std::int32_t lastLevelPlayed = 1;
    std::int32_t lastDifficulty = 0;
    bool enableHints = true;
    bool penMode = true;

    std::string Bytes() const {
        OldFileWriter w;
        w.ClassHead("SaveGameData",
                    {"soundEnabled", "lastLevelPlayed", "lastDifficulty", "enableHints", "penMode",
                     "restartTime", "pencilSaved", "penSaved"});
        w.Byte(0).Byte(0).Byte(4).Byte(0).Byte(0).Byte(0).Byte(1).Byte(1);
        w.Byte(1).Byte(8).Str("PexiloDifficultyType").Int(2).Byte(1).Byte(1).Byte(11).Int(2);
        w.Byte(soundEnabled).Int(lastLevelPlayed);
        w.Byte(5)
            .ValueId()
            .Str("PexiloDifficultyType")
            .Int(1)
            .Str("value__")
            .Byte(0)
            .Byte(8)
            .Int(2);
        w.Int(lastDifficulty).Byte(enableHints).Byte(penMode);
        w.Int(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(restartTime)));
        w.Text(pencilSaved).Text(penSaved);
        return w.End();
    }
};

struct OldScores {
    std::optional<std::string> easy, medium = {}, hard = {}, challenging = {}, extreme = {};

    std::string Bytes() const {
        OldFileWriter w;
        w.ClassHead("HighScores+SaveData", {"easyScores", "mediumScores", "hardScores",
                                            "challengingScores", "extremeScores"});
        w.Byte(1).Byte(1).Byte(1).Byte(1).Byte(1).Int(2);
        w.Text(easy).Text(medium).Text(hard).Text(challenging).Text(extreme);
        return w.End();
    }
};
