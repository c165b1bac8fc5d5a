#pragma once

#include <algorithm>

// The pages of board selection: tilesPerPage tiles show the boards from FirstShown(middle)
// on, around a remembered middle board number, as the page buttons move it. Page p holds the
// boards (p - 1) * tilesPerPage + 1 to p * tilesPerPage; the last page, whose middle would
// lie past the last board, ends at the last board and so may show some of the page before.
struct PexiloBoardPages {
    int boardCount = 0;
    int tilesPerPage = 1;

    int Tiles() const { return std::max(tilesPerPage, 1); }
    int FirstShown(int middle) const { return std::max(1, middle - Tiles() / 2 + 1); }
    int LastShown(int middle) const {
        return std::min(boardCount, FirstShown(middle) + Tiles() - 1);
    }
    int PageCount() const { return std::max(1, (boardCount + Tiles() - 1) / Tiles()); }
    // The page the shown boards end on.
    int PageOf(int middle) const {
        return std::clamp((LastShown(middle) + Tiles() - 1) / Tiles(), 1, PageCount());
    }
    // The middle board number that shows the page (clamped to the pages there are).
    int MiddleOfPage(int page) const {
        const int p = std::clamp(page, 1, PageCount());
        return std::max(1, std::min((p - 1) * Tiles() + Tiles() / 2, boardCount));
    }
    int MiddleOfBoard(int boardNum) const {
        return MiddleOfPage((std::max(boardNum, 1) - 1) / Tiles() + 1);
    }

    // The page buttons: each is there exactly when it would turn the page. The next page
    // counts from half a page at least, so with every board on the first page there is none.
    bool HasPrevious(int middle) const { return middle > Half(); }
    bool HasNext(int middle) const { return std::max(middle, Half()) < boardCount - Half(); }
    // The middle board number a page button moves to.
    int PreviousMiddle(int middle) const { return std::max(1, middle - tilesPerPage); }
    int NextMiddle(int middle) const {
        return std::min(std::max(middle, Half()) + tilesPerPage, boardCount);
    }

private:
    int Half() const { return tilesPerPage / 2; }
};
