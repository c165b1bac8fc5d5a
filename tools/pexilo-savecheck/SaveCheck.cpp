/*
 * Checks the save files of a data folder against the boards they refer to and prints tab-separated
 * lines for findings, whole records and file totals. Run reads the arguments, fills Boards from
 * the assets folder, then passes each existing combination of kind and rotation suffix to
 * CheckFile. That splits the text into lines, has the record class of the kind parse them, and
 * asks the kind's fault function for a reason, where an empty string means whole. The boards have
 * to be loaded first, because the fault functions look up the record's key there. While this runs,
 * the engine's log sink is replaced by a silent one.
 */
#include "SaveCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "Engine/Log.h"
#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloDynamicBoardFinishedSaveRaw.h"
#include "Model/PexiloDynamicBoardOngoingSaveRaw.h"
#include "Model/PexiloException.h"
#include "Model/PexiloSolveRecord.h"
#include "Model/PexiloStaticBoardRaw.h"
#include "Model/PexiloUtil.h"
#include "Model/SaveFileType.h"

namespace SaveCheck {
namespace {

namespace fs = std::filesystem;

// The save manager's file names: a base name per kind, then the rotation's suffix.
constexpr const char* ONGOING_BASE_NAME = "save_ongoing";
constexpr const char* FINISHED_BASE_NAME = "save_finished";
// Despite the base name, the lines of these files are single solves and are checked as
// Kind::Solves.
constexpr const char* STATS_BASE_NAME = "save_stats";

enum class Kind { Ongoing, Finished, Solves };
// Upper limit, in bytes, for an excerpt quoted in a finding. Whole records are printed without
// this cut.
constexpr std::size_t SHOWN_CHARS = 60;

// The parsers warn about every line they skip; here the reason is printed instead.
class QuietLog final : public Engine::LogSink {
public:
    void Write(Engine::LogLevel, std::string_view) override {}
};

// Binary mode keeps the bytes as they are on disk: a carriage return stays part of its line, and
// the size printed for a torn file is the real one.
std::optional<std::string> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    // With an empty file this inserts nothing and sets the fail bit of text, yet str() still gives
    // an empty string, so empty stays distinct from unreadable.
    text << in.rdbuf();
    return text.str();
}

// Tabs and line ends would split a printed finding; anything unprintable is shown as '?'.
std::string Printable(std::string_view text) {
    std::string out(text.substr(0, SHOWN_CHARS));
    for (char& c : out) {
        // Works on bytes, not characters: a two-byte UTF-8 letter comes out as two '?'.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
            c = '?';
        }
    }
    return out;
}

// The boards by key, filled once by Load and then only looked up by the fault functions.
class Boards {
public:
    // Reads boards_<difficulty>.txt of every difficulty; false (with the reason) when a file
    // is missing or a line does not read.
    bool Load(const fs::path& boardsDir, std::ostream& err) {
        for (const PexiloDifficultyType diff : PexiloDifficultyTypeMethods::enumTypesArray) {
            std::string name(PexiloDifficultyTypeMethods::GetStringOfType(diff));
            // The lambda takes unsigned char because std::tolower is undefined for negative values
            // other than EOF.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const fs::path path = boardsDir / ("boards_" + name + ".txt");
            const std::optional<std::string> text = ReadWhole(path);
            if (!text) {
                err << "cannot read " << path.string() << "\n";
                return false;
            }
            std::istringstream lines(*text);
            std::string line;
            while (std::getline(lines, line)) {
                if (line.empty()) {
                    continue;
                }
                try {
                    auto board = PexiloStaticBoardRaw::BuildFromTextLine(line, false);
                    // std::move is only a cast here, so the key is still read from a live board
                    // before the assignment empties the pointer. A key met again, in this file or
                    // a later one, replaces the earlier board.
                    boards_[board->keyInt] = std::move(board);
                } catch (const PexiloException& e) {
                    err << path.string() << ": " << e.what() << "\n";
                    return false;
                }
            }
        }
        return true;
    }

    // Gives nullptr both for an unknown key and for a board whose arrays fail to parse, so callers
    // report either as "no such board". The method is const for the map alone; the shared_ptr
    // still lets the board parse itself on demand.
    PexiloStaticBoardRaw* Find(int key) const {
        const auto it = boards_.find(key);
        if (it == boards_.end()) {
            return nullptr;
        }
        try {
            return &it->second->GetArraysOrParseIfNeeded();
        } catch (const PexiloException&) {
            return nullptr;
        }
    }

private:
    std::map<int, std::shared_ptr<PexiloStaticBoardRaw>> boards_;
};

// An empty text is refused, which is how OngoingFault catches a missing field between two commas.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Why an ongoing line is not a whole record of its board, or empty when it is one.
std::string OngoingFault(const PexiloDynamicBoardOngoingSaveRaw& record, std::string_view line,
                         const Boards& boards) {
    const PexiloStaticBoardRaw* board = boards.Find(record.keyInt);
    if (board == nullptr) {
        return "no such board";
    }
    const auto cells = static_cast<std::size_t>(board->GetCountOfAnswerSquares());
    // The pen string holds one character per answer square, so its length is compared directly
    // with the number of cells.
    if (record.stringHardNumbers.size() != cells) {
        return "pen has " + std::to_string(record.stringHardNumbers.size()) + " cells, board " +
               std::to_string(cells);
    }
    if (!AllDigits(record.stringHardNumbers)) {
        return "pen digit out of range";
    }
    // Walks the comma-separated masks. For "3,511" the first round takes "3" and leaves "511"; the
    // second finds no comma, takes the rest and stops with fields at 2. For "3," the second field
    // is empty and is reported as unreadable, as is an entirely empty string.
    std::size_t fields = 0;
    std::string_view rest = record.stringSoftNumbers;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view field = rest.substr(0, comma);
        std::int32_t mask = -1;
        // AllDigits comes first, so a minus sign is refused and no lower bound is needed. 511 is
        // the largest value nine bits can hold; 512 is already a fault.
        if (!AllDigits(field) || !PexiloUtil::TryParseInt32(field, mask) || mask > 511) {
            return "pencil mask unreadable: " + Printable(field);
        }
        ++fields;
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    if (fields != cells) {
        return "pencil has " + std::to_string(fields) + " cells, board " + std::to_string(cells);
    }
    // The game writes a record's line and nothing else: anything more or less is damage.
    if (record.fullSaveString != line) {
        return "not the line its record writes";
    }
    return {};
}

// Follows OngoingFault: the first check that fails gives the only reason. The time is tested
// before the exact text, so a low time is named as such. A time equal to the minimum passes.
std::string FinishedFault(const PexiloDynamicBoardFinishedSaveRaw& record, std::string_view line,
                          const Boards& boards) {
    if (boards.Find(record.keyInt) == nullptr) {
        return "no such board";
    }
    if (record.bestTimeSecs < PexiloUtil::MIN_VALID_BEST_TIME_SECS) {
        return "best time below " + std::to_string(PexiloUtil::MIN_VALID_BEST_TIME_SECS);
    }
    if (record.fullSaveString != line) {
        return "not the line its record writes";
    }
    return {};
}

std::string SolveFault(const PexiloSolveRecord& record, std::string_view line,
                       const Boards& boards) {
    if (boards.Find(record.keyInt) == nullptr) {
        return "no such board";
    }
    if (record.seconds < PexiloUtil::MIN_VALID_BEST_TIME_SECS) {
        return "time below " + std::to_string(PexiloUtil::MIN_VALID_BEST_TIME_SECS);
    }
    if (record.fullSaveString != line) {
        return "not the line its record writes";
    }
    return {};
}

// Checks one save file and prints its findings; answers whether it is whole. A temporary
// file may end in a line cut short by a kill: that is reported as torn, not damaged, since
// it never replaced a main file. A board has one ongoing and one finished record at most;
// it may have any number of solves.
bool CheckFile(const fs::path& path, Kind kind, bool temporary, const Boards& boards,
               std::ostream& out) {
    const std::string name = path.filename().string();
    const std::optional<std::string> text = ReadWhole(path);
    if (!text) {
        // Lines are counted from 1, so a 0 in the line column marks a finding about the file as a
        // whole.
        out << "damaged\t" << name << "\t0\tunreadable\n";
        return false;
    }
    bool whole = true;
    std::set<int> keys;
    int records = 0;
    std::size_t start = 0;
    int lineNumber = 0;
    // An empty file skips the loop, counts as whole and is listed with 0 records.
    while (start < text->size()) {
        ++lineNumber;
        const std::size_t end = text->find('\n', start);
        // A last line without its line end is never parsed, even if it looks complete, and is not
        // counted as a record.
        if (end == std::string::npos) {
            if (temporary) {
                out << "torn\t" << name << "\t" << text->size() << "\n";
            } else {
                out << "damaged\t" << name << "\t" << lineNumber << "\tlast line unterminated: "
                    << Printable(std::string_view(*text).substr(start)) << "\n";
                whole = false;
            }
            break;
        }
        const std::string_view line = std::string_view(*text).substr(start, end - start);
        // Must move on before the continue further down, or a damaged line would be read forever.
        // With "ab\ncd\n", end is 2 and start becomes 3, then end is 5 and start becomes 6, the
        // size, which ends the loop. A blank line is not skipped but goes to the parser.
        start = end + 1;
        std::string fault;
        std::string shown;
        int key = -1;
        if (kind == Kind::Ongoing) {
            const auto record = PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine(line);
            if (record == nullptr) {
                fault = "does not parse";
            } else if (fault = OngoingFault(*record, line, boards); fault.empty()) {
                // Set only for a faultless record, so a damaged line does not claim its board and
                // a later good line for it is still accepted.
                key = record->keyInt;
                shown = "ongoing\t" + std::to_string(key) + "\t" +
                        std::to_string(record->currentMatchTime) + "\t" +
                        record->stringHardNumbers + "\t" + record->stringSoftNumbers;
            }
        } else if (kind == Kind::Finished) {
            const auto record = PexiloDynamicBoardFinishedSaveRaw::BuildFromTextLine(line);
            if (record == nullptr) {
                fault = "does not parse";
            } else if (fault = FinishedFault(*record, line, boards); fault.empty()) {
                key = record->keyInt;
                shown = "finished\t" + std::to_string(key) + "\t" +
                        std::to_string(record->bestTimeSecs);
            }
        } else {
            const auto record = PexiloSolveRecord::BuildFromTextLine(line);
            if (record == nullptr) {
                fault = "does not parse";
            } else if (fault = SolveFault(*record, line, boards); fault.empty()) {
                shown = "solve\t" + std::to_string(record->keyInt) + "\t" +
                        std::to_string(record->seconds) + "\t" +
                        PexiloSolveRecord::FormatDate(record->date);
            }
        }
        // The order of the tests matters, since insert also records the key. Of two good lines for
        // board 7 the first is inserted and the second is the fault. Solves leave key at -1, so
        // without the test of kind the second solve would be reported as a duplicate of board -1.
        if (fault.empty() && kind != Kind::Solves && !keys.insert(key).second) {
            fault = "second record of board " + std::to_string(key);
        }
        if (!fault.empty()) {
            out << "damaged\t" << name << "\t" << lineNumber << "\t" << fault << ": "
                << Printable(line) << "\n";
            whole = false;
            // Checking goes on after a damaged line, so one run lists the faults of the whole
            // file.
            continue;
        }
        out << "record\t" << name << "\t" << shown << "\n";
        ++records;
    }
    out << "file\t" << name << "\t" << records << "\n";
    return whole;
}

}  // namespace

const char* Usage() {
    return "usage: pexilo-savecheck --assets DIR DATA_DIR\n"
           "  Checks save_ongoing*.txt, save_finished*.txt and save_stats*.txt of DATA_DIR\n"
           "  against the boards of DIR/boards and prints every record. Exit 1 when a file is\n"
           "  damaged.\n";
}

// EXIT_USAGE also covers a missing data folder and boards that cannot be loaded; EXIT_DAMAGED is
// kept for findings in the save files.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string assets;
    std::string dataDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An --assets with nothing after it falls through to the usage error, because it starts
        // with '-'. So does a second DATA_DIR, because dataDir is already filled.
        if (args[i] == "--assets" && i + 1 < args.size()) {
            assets = args[++i];
        } else if (dataDir.empty() && !args[i].empty() && args[i][0] != '-') {
            dataDir = args[i];
        } else {
            err << Usage();
            return EXIT_USAGE;
        }
    }
    if (assets.empty() || dataDir.empty()) {
        err << Usage();
        return EXIT_USAGE;
    }
    std::error_code error;
    // The overload with an error code returns false instead of throwing when the path cannot be
    // examined.
    if (!fs::is_directory(dataDir, error)) {
        err << "not a folder: " << dataDir << "\n";
        return EXIT_USAGE;
    }
    QuietLog quiet;
    // quiet lives on this stack frame, so each return after this point has to put the previous
    // sink back first.
    Engine::LogSink* const previous = Engine::SetLogSink(&quiet);
    Boards boards;
    if (!boards.Load(fs::path(assets) / "boards", err)) {
        Engine::SetLogSink(previous);
        return EXIT_USAGE;
    }
    bool whole = true;
    const std::pair<Kind, const char*> kinds[] = {{Kind::Ongoing, ONGOING_BASE_NAME},
                                                  {Kind::Finished, FINISHED_BASE_NAME},
                                                  {Kind::Solves, STATS_BASE_NAME}};
    for (const auto& [kind, base] : kinds) {
        for (const SaveFileType type :
             {SaveFileType::MAIN_FILE, SaveFileType::PREV_FILE, SaveFileType::TEMP_WRITE}) {
            const fs::path path =
                fs::path(dataDir) /
                (std::string(base) + std::string(PexiloUtil::GetFilenameSuffix(type)) + ".txt");
            // A file that does not exist is no finding; a folder without save files gives EXIT_OK.
            if (fs::exists(path, error)) {
                // CheckFile stands on the left of && so that it still runs once whole is false;
                // the other way round, the files after the first damaged one would be skipped.
                whole =
                    CheckFile(path, kind, type == SaveFileType::TEMP_WRITE, boards, out) && whole;
            }
        }
    }
    Engine::SetLogSink(previous);
    return whole ? EXIT_OK : EXIT_DAMAGED;
}

}  // namespace SaveCheck
