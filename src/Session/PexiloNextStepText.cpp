#include "Session/PexiloNextStepText.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "Model/PexiloPluralRules.h"

namespace PexiloNextStepText {

namespace {

// The text with "{n}" replaced by the number.
std::string WithNumber(std::string text, int number) {
    const std::size_t at = text.find("{n}");
    return at == std::string::npos ? text : text.replace(at, 3, std::to_string(number));
}

std::string CountOf(const Words& words, int n) {
    return CountedText(words, words.cells, n);
}

// The template with {a} and {b} filled.
std::string Join(std::string pattern, const std::string& a, const std::string& b) {
    const std::size_t at = pattern.find("{a}");
    if (at != std::string::npos) {
        pattern.replace(at, 3, a);
    }
    const std::size_t bt = pattern.find("{b}");
    if (bt != std::string::npos) {
        pattern.replace(bt, 3, b);
    }
    return pattern;
}

std::vector<int> DigitsOf(Solver::DigitSet set) {
    std::vector<int> digits;
    for (int d = 1; d <= 9; ++d) {
        if ((set & Solver::DigitBit(d)) != 0) {
            digits.push_back(d);
        }
    }
    return digits;
}

// "a, b or c": `comma` joins the items, `last` the last one to those before.
std::string Joined(const std::vector<std::string>& items, const std::string& comma,
                   const std::string& last) {
    std::string out = items.empty() ? std::string() : items.front();
    for (std::size_t i = 1; i < items.size(); ++i) {
        out = Join(i + 1 == items.size() ? last : comma, out, items[i]);
    }
    return out;
}

// "1, 2 or 4".
std::string ListOf(Solver::DigitSet set, const Words& words, const std::string& last) {
    std::vector<std::string> digits;
    for (const int d : DigitsOf(set)) {
        digits.push_back(std::to_string(d));
    }
    return Joined(digits, words.comma, last);
}

// The text with "{list}" replaced by the list.
std::string WithList(std::string text, const std::string& list) {
    const std::size_t at = text.find("{list}");
    return at == std::string::npos ? text : text.replace(at, 6, list);
}

std::string SumOf(Solver::DigitSet set) {
    std::string out;
    for (const int d : DigitsOf(set)) {
        out += out.empty() ? "" : " + ";
        out += std::to_string(d);
    }
    return out;
}

constexpr const char* TECHNIQUE_TEXT_NAMES[Solver::TECHNIQUE_COUNT] = {
    "TextHintNakedSingle", "TextHintLastCell",      "TextHintUniqueCombination",
    "TextHintClueDigits",  "TextHintRequiredDigit", "TextHintCombinationFilter",
    "TextHintNakedSubset", "TextHintHiddenSubset",  "TextHintRunArrangement",
    "TextHintRegionSum",   "TextHintChain",         "TextHintTrial",
};

}  // namespace

std::string TextName(const PexiloNextStep& step) {
    switch (step.kind) {
        case PexiloNextStep::Kind::WRONG_DIGIT:
            return "TextHintWrongDigit";
        case PexiloNextStep::Kind::WRONG_MARKS:
            return "TextHintWrongMarks";
        case PexiloNextStep::Kind::DEDUCTION: {
            const Solver::Technique t = step.deduction.technique;
            // A chain or trial that names the run it breaks has its own sentence.
            if (t == Solver::Technique::Chain || t == Solver::Technique::Trial) {
                return std::string(t == Solver::Technique::Chain ? "TextHintChain"
                                                                 : "TextHintTrial") +
                       (step.deduction.run >= 0 ? "Run" : "") +
                       (step.deduction.forcedDigits == 0 ? "Now" : "");
            }
            return TECHNIQUE_TEXT_NAMES[static_cast<std::size_t>(t) % Solver::TECHNIQUE_COUNT];
        }
        case PexiloNextStep::Kind::NONE:
            break;
    }
    return "TextHintNone";
}

std::string* WordSlot(Words& words, std::size_t index) {
    std::string* slots[] = {
        &words.across,      &words.down,      &words.comma,      &words.listAnd,
        &words.listOr,      &words.article,   &words.articleAlt, &words.articleAltNumbers,
        &words.orderAcross, &words.orderDown, &words.then,       &words.taken,
        &words.less,        &words.lessDigits};
    static_assert(std::size(slots) == std::size(WORD_NAMES));
    return index < std::size(slots) ? slots[index] : nullptr;
}

Counted* CountedSlot(Words& words, std::size_t index) {
    Counted* slots[] = {&words.cells, &words.steps, &words.forcedDigits};
    static_assert(std::size(slots) == std::size(COUNTED_WORD_NAMES));
    return index < std::size(slots) ? slots[index] : nullptr;
}

std::string CountedText(const Words& words, const Counted& word, int n) {
    const std::string& form = word.Form(PexiloPluralRules::CategoryOf(words.language, n));
    return WithNumber(form.empty() ? word.other : form, n);
}

std::string WithArticle(const Words& words, int number) {
    std::size_t at = 0;
    const std::string& list = words.articleAltNumbers;
    while (at < list.size()) {
        const std::size_t end = std::min(list.find(' ', at), list.size());
        const std::string token = list.substr(at, end - at);
        at = end + 1;
        if (token.empty()) {
            continue;
        }
        const std::size_t dash = token.find('-', 1);
        int low = 0;
        int high = 0;
        try {
            low = std::stoi(token.substr(0, dash));
            high = dash == std::string::npos ? low : std::stoi(token.substr(dash + 1));
        } catch (const std::exception&) {
            continue;  // a language file's slip: that entry names no number
        }
        if (number >= low && number <= high) {
            return WithNumber(words.articleAlt, number);
        }
    }
    return WithNumber(words.article, number);
}

std::string Fill(std::string_view text, const PexiloNextStep& step, const Solver::Puzzle* puzzle,
                 const Words& words) {
    const Solver::Deduction& d = step.deduction;
    const bool deduction = step.kind == PexiloNextStep::Kind::DEDUCTION;
    const Solver::Puzzle::Run* run = nullptr;
    if (deduction && puzzle != nullptr && d.run >= 0 &&
        d.run < static_cast<int>(puzzle->Runs().size())) {
        run = &puzzle->Runs()[static_cast<std::size_t>(d.run)];
    }
    // The digits the tried cell keeps after a chain or trial.
    Solver::DigitSet rest = 0;
    for (const Solver::Deduction::Change& change : d.changes) {
        if (!d.cells.empty() && change.cell == d.cells.front()) {
            rest = change.after;
        }
    }
    const auto value = [&](std::string_view name, std::string& out) {
        if (name == "digit") {
            if (step.kind == PexiloNextStep::Kind::WRONG_DIGIT) {
                out = std::to_string(step.digit);
                return true;
            }
            if (deduction && d.digits != 0) {
                out = std::to_string(DigitsOf(d.digits).front());  // the lowest, of one
                return true;
            }
            return false;
        }
        if (!deduction) {
            return false;
        }
        if (name == "run" && run != nullptr) {
            out = WithNumber(run->horizontal ? words.across : words.down, run->sum);
        } else if (name == "sum" && run != nullptr) {
            out = std::to_string(run->sum);
        } else if (name == "length" && run != nullptr) {
            out = CountOf(words, static_cast<int>(run->cells.size()));
        } else if (name == "total") {
            out = std::to_string(d.total);
        } else if (name == "count") {
            out = CountOf(words, step.openCells);
        } else if (name == "combo") {
            out = SumOf(d.digits);
        } else if (name == "digitsOr") {
            out = ListOf(d.digits, words, words.listOr);
        } else if (name == "digitsAnd") {
            out = ListOf(d.digits, words, words.listAnd);
        } else if (name == "rest" && rest != 0) {
            out = ListOf(rest, words, words.listOr);
        } else if (name == "aDigit" && d.digits != 0) {
            out = WithArticle(words, DigitsOf(d.digits).front());
        } else if (name == "order" && run != nullptr && d.keeps.size() == run->cells.size()) {
            std::string list;
            for (const Solver::DigitSet keep : d.keeps) {
                if (keep != 0) {
                    const std::string digits = ListOf(keep, words, words.listOr);
                    list = list.empty() ? digits : Join(words.then, list, digits);
                }
            }
            out = WithList(run->horizontal ? words.orderAcross : words.orderDown, list);
        } else if (name == "forced") {
            out = CountedText(words, words.forcedDigits, d.forcedDigits);
        } else if (name == "taken") {
            out = step.taken != 0 ? WithList(words.taken, ListOf(step.taken, words, words.listAnd))
                                  : std::string();
        } else if ((name == "added" || name == "less") && puzzle != nullptr) {
            const std::vector<int>& runs = name == "added" ? d.addedRuns : d.subtractedRuns;
            std::vector<std::string> names;
            for (const int r : runs) {
                if (r >= 0 && r < static_cast<int>(puzzle->Runs().size())) {
                    const Solver::Puzzle::Run& named = puzzle->Runs()[static_cast<std::size_t>(r)];
                    names.push_back(
                        WithNumber(named.horizontal ? words.across : words.down, named.sum));
                }
            }
            out = Joined(names, words.comma, words.listAnd);
            if (name == "less") {
                out = out.empty() ? std::string() : WithList(words.less, out);
            }
        } else if (name == "lessDigits") {
            out = d.regionHasDigits ? words.lessDigits : std::string();
        } else if (name == "steps") {
            out = CountedText(words, words.steps, d.chainLength);
        } else {
            return false;
        }
        return true;
    };
    std::string out;
    out.reserve(text.size() + 32);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        std::string filled;
        if (value(text.substr(open + 1, close - open - 1), filled)) {
            out += filled;
        } else {
            out += text.substr(open, close - open + 1);
        }
        at = close + 1;
    }
    return out;
}

}  // namespace PexiloNextStepText
