#include "ScreenMatch/PexiloHintsPanelText.h"

#include <string_view>
#include <utility>

#include "Model/PexiloHintElement.h"

namespace PexiloHintsPanelText {

void Join(const std::vector<const PexiloHintElement*>& hints, std::string& out) {
    out.clear();
    for (const PexiloHintElement* hint : hints) {
        if (!out.empty()) {
            out += ' ';
        }
        out += hint->possibleNumbers;
    }
}

std::string Page(const std::string& fullText, int pageIndex) {
    if (fullText.size() <= UNPAGED_MAX_LENGTH) {
        return fullText;
    }
    std::vector<std::string> pages(1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = fullText.find(' ', start);
        const std::size_t end = space == std::string::npos ? fullText.size() : space;
        const std::string_view word(fullText.data() + start, end - start);
        if (word.size() + pages.back().size() >= PAGE_CLOSE_LENGTH) {
            pages.emplace_back();
        }
        if (!pages.back().empty()) {
            pages.back() += ' ';
        }
        pages.back() += word;
        if (space == std::string::npos) {
            break;
        }
        start = space + 1;
    }
    const int count = static_cast<int>(pages.size());
    const int index = ((pageIndex % count) + count) % count;
    std::string& page = pages[static_cast<std::size_t>(index)];
    if (count >= 2) {
        page += MORE_MARK;
    }
    return std::move(page);
}

}  // namespace PexiloHintsPanelText
