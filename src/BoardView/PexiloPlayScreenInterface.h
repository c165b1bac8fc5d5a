#pragma once

// How a playable cell view reports to the screen that built it.
class PexiloPlayScreenInterface {
public:
    virtual ~PexiloPlayScreenInterface() = default;

    // The player pressed the cell.
    virtual void SetSelectedSquareClicked(int squareLine, int squareCol) = 0;
    // A drag passed over the cell.
    virtual void SetSelectedSquareOnlyData(int squareLine, int squareCol) = 0;
};
