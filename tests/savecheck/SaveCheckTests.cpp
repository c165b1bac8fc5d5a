#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SaveCheck.h"

namespace fs = std::filesystem;

namespace {

// EASY board 1 of the test game data has 60 playable cells.
constexpr int EASY_1_CELLS = 60;

std::string Pencil(int cells, const std::string& first = "0") {
    std::string out = first;
    for (int i = 1; i < cells; ++i) {
        out += ",0";
    }
    return out;
}

std::string OngoingLine(const std::string& head, const std::string& pen,
                        const std::string& pencil) {
    return head + pen + ";" + pencil + ";;;";
}

const std::string WHOLE_ONGOING =
    OngoingLine("1;1;30;", std::string(EASY_1_CELLS, '0'), Pencil(EASY_1_CELLS, "24"));

// A data folder of its own for each test, against the test game's boards.
class SaveCheckTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("pexilo-savecheck-" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    int Check() {
        out_.str("");
        err_.str("");
        return SaveCheck::Run({"--assets", PEXILO_TEST_GAME_DIR, dir_.string()}, out_, err_);
    }

    fs::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

struct LineCase {
    const char* what;
    std::string file;
    std::string line;
    bool whole;
};

TEST_F(SaveCheckTest, EachLineMustBeAWholeRecordOfAShippedBoard) {
    const std::string zeros(EASY_1_CELLS, '0');
    const std::vector<LineCase> cases = {
        {"whole ongoing", "save_ongoing.txt", WHOLE_ONGOING, true},
        {"pen one cell short", "save_ongoing.txt",
         OngoingLine("1;1;30;", zeros.substr(1), Pencil(EASY_1_CELLS)), false},
        {"pen not a digit", "save_ongoing.txt",
         OngoingLine("1;1;30;", "a" + zeros.substr(1), Pencil(EASY_1_CELLS)), false},
        {"pencil mask too large", "save_ongoing.txt",
         OngoingLine("1;1;30;", zeros, Pencil(EASY_1_CELLS, "512")), false},
        {"pencil one cell short", "save_ongoing.txt",
         OngoingLine("1;1;30;", zeros, Pencil(EASY_1_CELLS - 1)), false},
        {"cut in the end marks", "save_ongoing.txt",
         WHOLE_ONGOING.substr(0, WHOLE_ONGOING.size() - 1), false},
        {"cut in the pencil", "save_ongoing.txt", WHOLE_ONGOING.substr(0, 100), false},
        {"no such board", "save_ongoing.txt", OngoingLine("1;31;30;", zeros, Pencil(EASY_1_CELLS)),
         false},
        {"no such difficulty", "save_ongoing.txt",
         OngoingLine("9;1;30;", zeros, Pencil(EASY_1_CELLS)), false},
        {"whole finished", "save_finished.txt", "1;2;40;;;", true},
        {"best time below the least", "save_finished.txt", "1;2;4;;;", false},
        {"finished cut short", "save_finished.txt", "1;2;40;;", false},
        {"finished of no board", "save_finished.txt", "1;99;40;;;", false},
        {"backup read as strictly", "save_finished_prev.txt", "1;2;x;;;", false},
        {"whole solve", "save_stats.txt", "1;2;40;2025-03-01;;;", true},
        {"solve time below the least", "save_stats.txt", "1;2;4;2025-03-01;;;", false},
        {"solve of no day", "save_stats.txt", "1;2;40;2025-02-30;;;", false},
        {"solve cut in its date", "save_stats.txt", "1;2;40;2025-0", false},
        {"solve cut in its end marks", "save_stats.txt", "1;2;40;2025-03-01;;", false},
        {"solve of no board", "save_stats.txt", "1;99;40;2025-03-01;;;", false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Write(c.file, c.line + "\n");
        EXPECT_EQ(Check(), c.whole ? SaveCheck::EXIT_OK : SaveCheck::EXIT_DAMAGED) << out_.str();
        EXPECT_EQ(out_.str().find("damaged\t" + c.file + "\t1\t") != std::string::npos, !c.whole)
            << out_.str();
    }
}

TEST_F(SaveCheckTest, PrintsEveryRecordWithItsKeyAndTime) {
    Write("save_ongoing.txt", WHOLE_ONGOING + "\n");
    Write("save_finished.txt", "1;2;40;;;\n2;3;75;;;\n");
    ASSERT_EQ(Check(), SaveCheck::EXIT_OK) << err_.str();
    const std::string out = out_.str();
    EXPECT_NE(out.find("record\tsave_ongoing.txt\tongoing\t1\t30\t" +
                       std::string(EASY_1_CELLS, '0') + "\t" + Pencil(EASY_1_CELLS, "24") + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("record\tsave_finished.txt\tfinished\t2\t40\n"), std::string::npos) << out;
    EXPECT_NE(out.find("record\tsave_finished.txt\tfinished\t100003\t75\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("file\tsave_finished.txt\t2\n"), std::string::npos) << out;
}

TEST_F(SaveCheckTest, ASecondRecordOfOneBoardIsDamage) {
    Write("save_finished.txt", "1;2;40;;;\n1;2;50;;;\n");
    EXPECT_EQ(Check(), SaveCheck::EXIT_DAMAGED);
    EXPECT_NE(out_.str().find("damaged\tsave_finished.txt\t2\tsecond record"), std::string::npos)
        << out_.str();
}

// A board may be solved again and again: each solve is a record of its own, printed in order.
TEST_F(SaveCheckTest, SolvesOfOneBoardAreRecordsOfTheirOwn) {
    Write("save_stats.txt", "1;2;40;2025-03-01;;;\n1;2;35;2025-03-02;;;\n");
    ASSERT_EQ(Check(), SaveCheck::EXIT_OK) << out_.str();
    EXPECT_NE(out_.str().find("record\tsave_stats.txt\tsolve\t2\t40\t2025-03-01\n"
                              "record\tsave_stats.txt\tsolve\t2\t35\t2025-03-02\n"
                              "file\tsave_stats.txt\t2\n"),
              std::string::npos)
        << out_.str();
}

// A kill while the temporary file is written leaves it cut short, which is expected; the
// same cut in a main file or a backup means a save was not atomic.
TEST_F(SaveCheckTest, OnlyATemporaryFileMayEndInACutLine) {
    const std::string cut = WHOLE_ONGOING + "\n" + WHOLE_ONGOING.substr(0, 40);
    Write("save_ongoing_temp.txt", cut);
    EXPECT_EQ(Check(), SaveCheck::EXIT_OK) << out_.str();
    EXPECT_NE(out_.str().find("torn\tsave_ongoing_temp.txt\t"), std::string::npos) << out_.str();

    for (const char* name : {"save_ongoing.txt", "save_ongoing_prev.txt"}) {
        SCOPED_TRACE(name);
        Write(name, cut);
        EXPECT_EQ(Check(), SaveCheck::EXIT_DAMAGED);
        EXPECT_NE(out_.str().find(std::string("damaged\t") + name + "\t2\tlast line unterminated"),
                  std::string::npos)
            << out_.str();
        fs::remove(dir_ / name);
    }
}

TEST_F(SaveCheckTest, EmptyFilesAndAnEmptyFolderAreWhole) {
    EXPECT_EQ(Check(), SaveCheck::EXIT_OK);
    Write("save_ongoing.txt", "");
    Write("save_finished_temp.txt", "");
    EXPECT_EQ(Check(), SaveCheck::EXIT_OK);
    EXPECT_NE(out_.str().find("file\tsave_ongoing.txt\t0\n"), std::string::npos) << out_.str();
}

TEST_F(SaveCheckTest, BadCommandLinesAndMissingBoardsAreUsageErrors) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        {dir_.string()},
        {"--assets", PEXILO_TEST_GAME_DIR},
        {"--assets", PEXILO_TEST_GAME_DIR, (dir_ / "missing").string()},
        {"--assets", dir_.string(), dir_.string()},
        {"--assets", PEXILO_TEST_GAME_DIR, dir_.string(), "--extra"},
    };
    for (const auto& args : lines) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(SaveCheck::Run(args, out, err), SaveCheck::EXIT_USAGE);
        EXPECT_FALSE(err.str().empty());
    }
}

}  // namespace
