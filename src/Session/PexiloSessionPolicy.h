#pragma once

// How a match session treats its match: the match screen saves and ends it, the tutorial
// only shows digits on an example board.
struct PexiloSessionPolicy {
    bool saves = true;            // ongoing records now and then, the finished record at the end
    bool endsWhenSolved = true;   // a move that solves the board ends the match
    bool keepsHistory = true;     // moves can be undone and redone
    bool savesEveryEdit = false;  // where the app may end without notice (the web)

    static constexpr PexiloSessionPolicy ForMatch(bool savesEveryEdit) {
        return {true, true, true, savesEveryEdit};
    }
    static constexpr PexiloSessionPolicy ForTutorial() { return {false, false, false, false}; }
};
