#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model/PexiloSaveRepair.h"

namespace {

// A file as letters: "ABC" is three records, '?' a damaged line that names nothing, a lower
// case letter a damaged line that still names its record; '*' after a backup letter marks
// it solved since. The plan comes back as the letters of the mended file.
std::string Mend(const std::string& main, const std::string& backup) {
    std::vector<PexiloSaveRepairLine> lines;
    for (const char c : main) {
        if (c == '?') {
            lines.push_back({true, std::nullopt});
        } else if (c >= 'a' && c <= 'z') {
            lines.push_back({true, std::string(1, static_cast<char>(c - 'a' + 'A'))});
        } else {
            lines.push_back({false, std::string(1, c)});
        }
    }
    std::vector<std::string> ids;
    std::vector<bool> solved;
    for (const char c : backup) {
        if (c == '*') {
            solved.back() = true;
            continue;
        }
        ids.emplace_back(1, c);
        solved.push_back(false);
    }
    std::string out;
    for (const auto& pick : PlanSaveRepair(lines, ids, solved)) {
        out += pick.fromBackup ? ids[pick.index] : *lines[pick.index].identity;
    }
    return out;
}

TEST(SaveRepair, TakesBackWhatTheDamagedLinesHeldAndNothingASaveDroppedOnPurpose) {
    struct Case {
        const char* what;
        const char* main;
        const char* backup;
        const char* mended;
    };
    const Case cases[] = {
        {"no damage", "ABCD", "ABC", "ABCD"},
        {"a damaged line in the middle", "A?CD", "ABC", "ABCD"},
        {"the first line damaged", "?BCD", "ABC", "ABCD"},
        {"a truncated last line", "AB?", "ABC", "ABC"},
        {"the record saved last is only in the main file", "ABC?", "ABC", "ABC"},
        {"a line that names its board", "AcBD", "ABC", "ACBD"},
        {"a named board the backup lacks", "AxB", "AB", "AB"},
        // The limit dropped A, and the line of B is damaged: B comes back, A does not.
        {"the oldest dropped, the next damaged", "?CDE", "ABCD", "BCDE"},
        // B was solved, then C's line was damaged: C comes back, B does not.
        {"a board solved since", "A?", "AB*C", "AC"},
        {"as many as the damaged lines", "A??", "ABCD", "ACD"},
        // C was saved again (moved to the end), then B's line was damaged.
        {"a record moved to the end", "A?DC", "ABCD", "ABDC"},
        {"every line damaged, a longer backup", "??", "ABC", "BC"},
        {"no backup", "A?B", "", "AB"},
        // Solves: the same line may be there twice.
        {"repeated identities", "AA?", "AAA", "AAA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mend(c.main, c.backup), c.mended) << c.what;
    }
}

TEST(SaveRepair, ABoardIsReadFromTheFirstFieldsOfADamagedLine) {
    EXPECT_EQ(PexiloSaveLineBoardIdentity("2;17;60;1#~garbage"), PexiloSaveBoardIdentity(100017));
    EXPECT_EQ(PexiloSaveLineBoardIdentity("1;3;"), PexiloSaveBoardIdentity(3));
    for (const char* line : {"", "garbage", "6;1;60;;;", "0;1;60", "1;-2;5", "1;3", "1;x;5", ";1;2",
                             "1;100000;5", "1;99999999999;5"}) {
        EXPECT_EQ(PexiloSaveLineBoardIdentity(line), std::nullopt) << line;
    }
}

}  // namespace
