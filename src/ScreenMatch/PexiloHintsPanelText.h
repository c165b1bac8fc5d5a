#pragma once

#include <cstddef>
#include <string>
#include <vector>

class PexiloHintElement;

// The hints panel's text of one run, pure: the combinations that still fit the run joined into
// one line, cut into pages of whole combinations when it is long.
namespace PexiloHintsPanelText {

// A line up to this long is shown whole; a longer one is paged, a page closing before it
// reaches PAGE_CLOSE_LENGTH characters; a paged line ends in MORE_MARK.
inline constexpr std::size_t UNPAGED_MAX_LENGTH = 33;
inline constexpr std::size_t PAGE_CLOSE_LENGTH = 30;
inline constexpr const char* MORE_MARK = " ...";

// The combinations in list order, one space between two, into `out` (emptied first); an empty
// list gives the empty text.
void Join(const std::vector<const PexiloHintElement*>& hints, std::string& out);

// Page pageIndex of a line, taken round the number of pages (any index, negative ones too).
std::string Page(const std::string& fullText, int pageIndex);

}  // namespace PexiloHintsPanelText
