/*
 * Turns the object graph of an old file, already parsed into an Nrbf::Document, into plain
 * records, then refits their 10 x 10 texts to a board of this version. The two ReadFrom functions
 * check the root's class before they read members, so a file of another kind fails at once. The
 * converter takes the texts from such a record together with the board's answers, and the answers
 * decide which old cells appear in the result.
 */
#include "Legacy/PexiloLegacyRecords.h"

#include <stdexcept>

namespace {

// The record's class, under its own name or inside a namespace.
bool IsClass(const Nrbf::ClassObject& object, std::string_view name) {
    // The length test comes first so that the index of the character before the name is valid.
    // "Game.SaveGameData" matches "SaveGameData"; "MySaveGameData" does not, since 'y' stands
    // where the '.' must be.
    const std::string& actual = object.Name();
    if (actual == name) {
        return true;
    }
    return actual.size() > name.size() && actual.ends_with(name) &&
           actual[actual.size() - name.size() - 1] == '.';
}

const Nrbf::ClassObject& RootOfClass(const Nrbf::Document& document, std::string_view name) {
    const Nrbf::ClassObject& root = document.RootObject();
    if (!IsClass(root, name)) {
        throw Nrbf::FormatError("the file holds " + root.Name() + ", not " + std::string(name));
    }
    return root;
}

std::string TextOrEmpty(const Nrbf::ClassObject& object, std::string_view member) {
    const std::string* text = object.GetStringOrNull(member);
    return text != nullptr ? *text : std::string();
}

// A member that is absent or of another type leaves the field untouched, so the caller's initial
// value serves as the default.
template <class T>
void TakeIfPresent(const Nrbf::ClassObject& object, std::string_view member, T& field) {
    if (const Nrbf::Value* value = object.FindMember(member)) {
        if (const T* p = value->As<T>()) {
            field = *p;
        }
    }
}

bool IsPlayable(const PexiloGrid& answerNumbers, int line, int col) {
    if (line >= answerNumbers.Size() || col >= answerNumbers.Size()) {
        throw std::out_of_range("the old 10 x 10 grid leaves a board of size " +
                                std::to_string(answerNumbers.Size()));
    }
    return answerNumbers(line, col) != 0;
}

}  // namespace

HighScores::SaveData HighScores::SaveData::ReadFrom(const Nrbf::Document& document) {
    const Nrbf::ClassObject& root = RootOfClass(document, "HighScores+SaveData");
    SaveData data;
    data.easyScores = TextOrEmpty(root, "easyScores");
    data.mediumScores = TextOrEmpty(root, "mediumScores");
    data.hardScores = TextOrEmpty(root, "hardScores");
    data.challengingScores = TextOrEmpty(root, "challengingScores");
    data.extremeScores = TextOrEmpty(root, "extremeScores");
    return data;
}

SaveGameData SaveGameData::ReadFrom(const Nrbf::Document& document) {
    const Nrbf::ClassObject& root = RootOfClass(document, "SaveGameData");
    SaveGameData data;
    data.restartTime = root.GetPrimitive<float>("restartTime");
    data.pencilSaved = root.GetString("pencilSaved");
    data.penSaved = root.GetString("penSaved");

    TakeIfPresent(root, "soundEnabled", data.soundEnabled);
    TakeIfPresent(root, "lastLevelPlayed", data.lastLevelPlayed);
    TakeIfPresent(root, "enableHints", data.enableHints);
    TakeIfPresent(root, "penMode", data.penMode);
    // An enumeration is written as a record with its integer in "value__".
    if (const Nrbf::Value* value = root.FindMember("lastDifficulty")) {
        // Starting from -1 makes a missing or wrongly typed integer fail the range test below, so
        // the difficulty keeps its default. Only 0 to 4 may be cast to the enumeration.
        std::int32_t diff = -1;
        if (const Nrbf::ClassObject* boxed = value->AsObject()) {
            TakeIfPresent(*boxed, "value__", diff);
        }
        if (diff >= 0 && diff < HighScores::diffCount) {
            data.lastDifficulty = static_cast<PexiloDifficultyType>(diff);
        }
    }
    return data;
}

std::string PexiloOldVerConverter::OldVerConvertToPenString(std::string_view saveObjPenSaved,
                                                            const PexiloGrid& answerNumbers) {
    sbOldVerConverter.clear();
    for (int line = 0; line < OLD_GRID_SIZE; ++line) {
        for (int col = 0; col < OLD_GRID_SIZE; ++col) {
            if (!IsPlayable(answerNumbers, line, col)) {
                continue;
            }
            const auto index = static_cast<std::size_t>(line * OLD_GRID_SIZE + col);
            if (index >= saveObjPenSaved.size()) {
                throw std::out_of_range("penSaved holds " + std::to_string(saveObjPenSaved.size()) +
                                        " characters, cell " + std::to_string(index) +
                                        " needs more");
            }
            // Anything but a digit is an empty cell, as the save reader reads it; kept as it
            // was, a ';' or a line end would break the save line apart.
            const char c = saveObjPenSaved[index];
            sbOldVerConverter += c >= '0' && c <= '9' ? c : '0';
        }
    }
    return sbOldVerConverter;
}

std::string PexiloOldVerConverter::OldVerConvertToPencilCSV(std::string_view oldPencilString,
                                                            const PexiloGrid& answerNumbers) {
    sbOldVerConverter.clear();
    for (int k = 0; k < OLD_GRID_SIZE * OLD_GRID_SIZE; ++k) {
        if (!IsPlayable(answerNumbers, k / OLD_GRID_SIZE, k % OLD_GRID_SIZE)) {
            continue;
        }
        int mask = 0;
        // Cell 23 owns characters 230 to 239, and mark d is at 230 + d; the group's first
        // character is not read. Marks 1 and 3 give 1 + 4 = 5.
        const std::size_t group = static_cast<std::size_t>(k) * OLD_PENCIL_GROUP;
        if (group + OLD_PENCIL_GROUP <= oldPencilString.size()) {
            for (std::size_t d = 1; d <= 9; ++d) {
                if (oldPencilString[group + d] == '1') {
                    mask += 1 << (d - 1);
                }
            }
        }
        // Every cell writes at least "0", even with an incomplete group, so an empty buffer means
        // the first cell and the masks stay aligned with the playable cells.
        if (!sbOldVerConverter.empty()) {
            sbOldVerConverter += ',';
        }
        sbOldVerConverter += std::to_string(mask);
    }
    return sbOldVerConverter;
}
