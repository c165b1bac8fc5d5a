#pragma once

#include <cstdint>
#include <vector>

// A square grid of 32-bit integers addressed [line, col], line 0 at the top, stored line by
// line. Coordinates are expected inside the grid.
class PexiloGrid {
public:
    PexiloGrid() = default;
    explicit PexiloGrid(int size)
        : size_(size), cells_(static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) {}

    int Size() const { return size_; }
    bool Empty() const { return cells_.empty(); }

    std::int32_t operator()(int line, int col) const { return cells_[Index(line, col)]; }
    std::int32_t& operator()(int line, int col) { return cells_[Index(line, col)]; }

    // Cells in line-major order.
    const std::vector<std::int32_t>& Cells() const { return cells_; }
    void Fill(std::int32_t value) { cells_.assign(cells_.size(), value); }

private:
    std::size_t Index(int line, int col) const {
        return static_cast<std::size_t>(line) * static_cast<std::size_t>(size_) +
               static_cast<std::size_t>(col);
    }

    int size_ = 0;
    std::vector<std::int32_t> cells_;
};
