#pragma once

#include <string_view>

// The tutorial's 6 x 6 board: 14 playable cells.
inline constexpr std::string_view TUTORIAL_LINE =
    "EASY;0;6;xxxxxxxx13xxx98xxxx85x31xx4192xx32xx;;;";

// Two hand-made 10 x 10 boards with the customary frame: line 0 and column 0 hold no digit.
inline constexpr std::string_view BOARD_10_A =
    "EASY;1;10;xxxxxxxxxxx63x347x76x91x781x28x154xx2635xx678x379xxx81x54x18x943x963xxx8927xx972x27"
    "x154x34x72x423x46;;;";
inline constexpr std::string_view BOARD_10_B =
    "HARD;7;10;xxxxxxxxxxx49182x491x123645x15x35x73265xx678x59721xx345xx372x74582x264xx17465x47x68"
    "x143685x162x14739;;;";
