/*
 * Runs the board tool's commands in-process through BoardsTool::Run and checks their exit codes
 * and what they print. Tests write small board files into a folder of their own, pass the paths as
 * arguments and search the captured output for expected lines. Real boards come from the
 * generator, once per difficulty, and the table of bad files refers to them by short tags that are
 * expanded just before writing. Each call to Run clears the captured text, so output has to be
 * checked before the next call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "BoardsTool.h"
#include "Solver/Generator.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder for board files, removed afterwards; the process id keeps two builds' runs
// of the same test apart.
class BoardsToolTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of one process don't share a folder
        // either.
        dir_ = fs::temp_directory_path() /
               ("pexilo-boards-" + std::to_string(::getpid()) + "-" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(dir_);
        // A parameterised test's name has a "/" in it, which makes the path two levels deep, so
        // the parents have to be created too.
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes one board per line and returns the path as the tool takes it. The stream is closed on
    // return, so the file is complete before the tool opens it.
    std::string Write(const std::string& name, const std::vector<std::string>& lines) {
        const fs::path path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines) {
            out << line << "\n";
        }
        return path.string();
    }

    int Run(std::vector<std::string> args) {
        // Emptied first, so a text found afterwards can only come from this call.
        out_.str("");
        err_.str("");
        return BoardsTool::Run(args, out_, err_);
    }

    // Reads the bytes unchanged, for comparing two files exactly. A file that can't be opened
    // gives an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

// Board lines made once for all tests: generated boards of two bands.
const std::vector<std::string>& Solutions(PexiloDifficultyType band) {
    // Lives until the process ends. References into a std::map stay valid when other keys are
    // added, so a list returned for one band survives making the other.
    static std::map<PexiloDifficultyType, std::vector<std::string>> cache;
    auto& list = cache[band];
    if (list.empty()) {
        // Expand reads entries 0 to 2 of this list, so at least three boards have to come back.
        for (const auto& b : Solver::GenerateBoards(band, 3, 3, 1)) {
            list.push_back(b.solution);
        }
    }
    return list;
}

// The three closing semicolons make seven fields. One semicolon fewer leaves six, which the
// table's Unreadable case expects to be refused.
std::string Line(const char* diff, int number, const std::string& solution) {
    return std::string(diff) + ";" + std::to_string(number) + ";10;" + solution + ";;;";
}

// A 2 x 2 square of 1 2 / 2 1 in the corner: it swaps to 2 1 / 1 2.
std::string TwoSolutions() {
    // Index is row * 10 + column, so 11 and 12 lie in row 1 and 21 and 22 in row 2. Every run is 1
    // + 2 = 3 either way round, so the clues can't tell the two fillings apart.
    std::string s(100, 'x');
    s[11] = '1';
    s[12] = '2';
    s[21] = '2';
    s[22] = '1';
    return s;
}

TEST_F(BoardsToolTest, GeneratedFilesVerify) {
    const std::string easy = (dir_ / "boards_easy.txt").string();
    const std::string hard = (dir_ / "boards_hard.txt").string();
    ASSERT_EQ(
        Run({"generate", "--difficulty", "EASY", "--count", "3", "--seed", "9", "--out", easy}), 0)
        << err_.str();
    // Also covers the difficulty given in small letters and a run with a set number of threads.
    ASSERT_EQ(Run({"generate", "--difficulty", "hard", "--count", "2", "--seed", "9", "--out", hard,
                   "--threads", "2"}),
              0);
    EXPECT_EQ(Run({"verify", easy, hard}), 0) << out_.str();
    EXPECT_NE(out_.str().find("verified 5 boards in 2 files"), std::string::npos) << out_.str();
    // Kept before the file is written again below, for the comparison at the end.
    const std::string first = Read(easy);
    EXPECT_EQ(first.substr(0, 10), "EASY;1;10;");

    // The same again, on other threads: the same bytes.
    ASSERT_EQ(Run({"generate", "--difficulty", "EASY", "--count", "3", "--seed", "9", "--out", easy,
                   "--threads", "3"}),
              0);
    EXPECT_EQ(Read(easy), first);
}

// One set of board files and a problem that verify has to report for it. The name also becomes the
// test's name, so it must be unique and have only letters, digits and underscores.
struct VerifyCase {
    const char* name;
    // File name -> lines; "@e1" stands for EASY board 1's solution, "@h1" for a HARD one.
    std::map<std::string, std::vector<std::string>> files;
    const char* problem;  // a problem verify must list
};

void PrintTo(const VerifyCase& c, std::ostream* os) {
    *os << c.name;
}

// Replaces the first use of each tag in a line. A solution holds only digits and "x", so text
// already put in can't be taken for another tag.
std::string Expand(const std::string& line) {
    std::string out = line;
    for (const auto& [tag, band] : {std::pair{"@e", PexiloDifficultyType::EASY},
                                    std::pair{"@h", PexiloDifficultyType::HARD}}) {
        for (int k = 1; k <= 3; ++k) {
            const std::string key = tag + std::to_string(k);
            if (const auto at = out.find(key); at != std::string::npos) {
                // Solutions is called only once a tag is found, so HARD boards are not generated
                // for a line that uses none.
                out.replace(at, key.size(), Solutions(band)[k - 1]);
            }
        }
    }
    if (const auto at = out.find("@two"); at != std::string::npos) {
        out.replace(at, 4, TwoSolutions());
    }
    // "@m1": EASY board 1 mirrored left to right inside the frame, a new board of the same layout.
    if (const auto at = out.find("@m1"); at != std::string::npos) {
        // A copy, so the cached board stays as it was.
        std::string m = Solutions(PexiloDifficultyType::EASY)[0];
        // Row 0 and column 0 are the frame and stay in place. In row 1 the nine cells 11 to 19 are
        // turned round, so 11 changes places with 19.
        for (int row = 1; row < 10; ++row) {
            std::reverse(m.begin() + row * 10 + 1, m.begin() + row * 10 + 10);
        }
        out.replace(at, 3, m);
    }
    return out;
}

// The text is looked for anywhere in the output, so a row may cause other problems besides the one
// it names.
const VerifyCase VERIFY_CASES[] = {
    {"DuplicateWithinAFile",
     {{"boards_easy.txt", {"EASY;1;10;@e1;;;", "EASY;2;10;@e2;;;", "EASY;3;10;@e1;;;"}}},
     "boards_easy.txt:3: the same board as boards_easy.txt:1"},
    {"DuplicateAcrossFiles",
     {{"boards_easy.txt", {"EASY;1;10;@e1;;;"}}, {"boards_hard.txt", {"HARD;1;10;@e1;;;"}}},
     "boards_hard.txt:1: the same board as boards_easy.txt:1"},
    {"NumberingGap",
     {{"boards_easy.txt", {"EASY;1;10;@e1;;;", "EASY;3;10;@e2;;;"}}},
     "boards_easy.txt:2: board number 3, expected 2"},
    {"NumberingFromZero",
     {{"boards_easy.txt", {"EASY;0;10;@e1;;;"}}},
     "boards_easy.txt:1: board number 0, expected 1"},
    {"TwoSolutions",
     {{"boards_easy.txt", {"EASY;1;10;@two;;;"}}},
     "boards_easy.txt:1: 2 or more solutions"},
    {"DifficultyFieldOfAnotherFile",
     {{"boards_easy.txt", {"HARD;1;10;@e1;;;"}}},
     "boards_easy.txt:1: difficulty HARD in a file of EASY boards"},
    {"LayoutTwiceInAFile",
     {{"boards_easy.txt", {"EASY;1;10;@e1;;;", "EASY;2;10;@m1;;;"}}},
     "boards_easy.txt:2: the same layout as boards_easy.txt:1 (up to mirrors and the half turn)"},
    {"BlockedSquareInside",
     {{"boards_easy.txt",
       {"EASY;1;10;xxxxxxxxxxxxxxxx19xxxxxxxx241xxxxx126x39xxxx89x341xxx92x21xxx698x93xxxx17x971xxx"
        "xx371xxxxxxxx53xxxxx;;;"}}},
     "boards_easy.txt:1: a 3 x 3 square without digits inside the frame"},
    {"EasyWithFewLongRuns",
     {{"boards_easy.txt",
       {"EASY;1;10;xxxxxxxxxxx98xxxxxxxx79xxx51xxx169x895xxxxx679xxxxxxxx128xxxxxxxx795xxxxx213x124"
        "xxx79xxx39xxxxxxxx13;;;"}}},
     "boards_easy.txt:1: fewer than 2 runs of 4 or more cells"},
    {"GradeOfAnotherBand",
     {{"boards_easy.txt", {"EASY;1;10;@h1;;;"}}},
     "boards_easy.txt:1: grades HARD"},
    {"NotTenByTen",
     {{"boards_easy.txt", {"EASY;1;6;xxxxxxxx13xxx98xxxx85x31xx4192xx32xx;;;"}}},
     "boards_easy.txt:1: not a 10 x 10 board"},
    {"Unreadable",
     {{"boards_easy.txt", {"EASY;1;10;@e1;;"}}},
     "boards_easy.txt:1: unreadable board line: Static Board string - not enough fields!! Len[6]"},
    {"FileNameWithoutDifficulty",
     {{"boards.txt", {"EASY;1;10;@e1;;;"}}},
     "boards.txt: file name is not boards_<difficulty>.txt"},
};

// Takes the parameter interface alone, because TestWithParam would bring in testing::Test a second
// time beside the fixture's.
class VerifyFails : public BoardsToolTest, public testing::WithParamInterface<VerifyCase> {};

TEST_P(VerifyFails, ListsTheProblemAndExitsNonZero) {
    std::vector<std::string> args{"verify"};
    // The map goes through its files by name, so boards_easy.txt is passed before boards_hard.txt.
    // DuplicateAcrossFiles relies on this: the later file is the one reported.
    for (const auto& [name, lines] : GetParam().files) {
        std::vector<std::string> expanded;
        for (const std::string& line : lines) {
            expanded.push_back(Expand(line));
        }
        args.push_back(Write(name, expanded));
    }
    EXPECT_EQ(Run(args), BoardsTool::EXIT_PROBLEMS);
    EXPECT_NE(out_.str().find(GetParam().problem), std::string::npos) << out_.str();
}

INSTANTIATE_TEST_SUITE_P(Files, VerifyFails, testing::ValuesIn(VERIFY_CASES),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Tells three outcomes apart: one solution, several solutions, and a line too short to hold a
// board, which counts as a usage error.
TEST_F(BoardsToolTest, SolveExitsZeroOnlyForAUniqueBoard) {
    EXPECT_EQ(Run({"solve", Line("EASY", 1, Solutions(PexiloDifficultyType::EASY)[0])}), 0);
    EXPECT_NE(out_.str().find("solutions: 1 (unique)"), std::string::npos) << out_.str();
    EXPECT_EQ(Run({"solve", Line("EASY", 1, TwoSolutions())}), BoardsTool::EXIT_PROBLEMS);
    EXPECT_NE(out_.str().find("solutions: 2 or more"), std::string::npos) << out_.str();
    EXPECT_EQ(Run({"solve", "EASY;1;10"}), BoardsTool::EXIT_USAGE);
}

TEST_F(BoardsToolTest, GradeAndStatsDescribeAFile) {
    const auto& hard = Solutions(PexiloDifficultyType::HARD);
    const std::string file =
        Write("boards_hard.txt", {Line("HARD", 1, hard[0]), Line("HARD", 2, hard[1])});
    EXPECT_EQ(Run({"grade", file}), 0);
    // The band is worked out again from the boards, so this also shows that generator and grader
    // agree on them.
    EXPECT_NE(out_.str().find("bands: HARD 2"), std::string::npos) << out_.str();
    EXPECT_EQ(Run({"stats", file}), 0);
    EXPECT_NE(out_.str().find("boards_hard.txt: 2 boards"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("bands: HARD 2"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("uniqueness proof: median"), std::string::npos) << out_.str();
}

TEST_F(BoardsToolTest, VarietyMeasuresEveryReadableLineAndNamesTheOthers) {
    // Board 2 is board 1 mirrored left to right; line 3 does not parse.
    const std::string file = Write(
        "boards_easy.txt", {"EASY;1;5;xxxxxx123xx1x12x1xxxxxx1x;;;",
                            "EASY;2;5;xxxxxxx123x12x1xxxx1xx1xx;;;", "EASY;three;5;xxxxx;;;"});
    // The unreadable third line decides the exit code, yet the two good boards are still measured:
    // the report goes to the output and the bad line to the error stream.
    EXPECT_EQ(Run({"variety", file}), BoardsTool::EXIT_PROBLEMS);
    const std::string out = out_.str();
    EXPECT_NE(out.find("boards_easy.txt: 2 boards"), std::string::npos) << out;
    // The two layouts differ as they stand but become one when mirrors are counted as equal.
    EXPECT_NE(out.find("distinct layouts: 2, up to mirrors and half turn 1"), std::string::npos)
        << out;
    EXPECT_NE(out.find("most repeated layout (up to mirrors and half turn): 2 boards, the first "
                       "board 1"),
              std::string::npos)
        << out;
    // The longest run on either board has 3 cells, so both are counted.
    EXPECT_NE(out.find("with fewer than 2 runs of 4 or more cells: 2"), std::string::npos) << out;
    EXPECT_NE(err_.str().find("boards_easy.txt:3: unreadable board line"), std::string::npos)
        << err_.str();
}

// Covers no command, an unknown one, a missing seed, an unknown difficulty, a count of 0, a
// negative seed, and files not given or not there. A missing file is a usage error, not a problem
// found in a board.
TEST_F(BoardsToolTest, BadCommandLinesAreUsageErrors) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"shuffle"},
             {"generate", "--difficulty", "EASY", "--count", "3"},
             {"generate", "--difficulty", "SIMPLE", "--count", "3", "--seed", "1"},
             {"generate", "--difficulty", "EASY", "--count", "0", "--seed", "1"},
             {"generate", "--difficulty", "EASY", "--count", "3", "--seed", "-1"},
             {"verify"},
             {"stats", (dir_ / "missing.txt").string()},
             {"variety"},
             {"variety", (dir_ / "missing.txt").string()},
         }) {
        EXPECT_EQ(Run(args), BoardsTool::EXIT_USAGE) << testing::PrintToString(args);
    }
}

}  // namespace
