#include "ScreenMatch/PexiloMatchKeyboard.h"

namespace {

using Action = PexiloMatchKeyAction;
using Type = PexiloMatchKeyAction::Type;

struct Move {
    const char* name;
    int dLine;
    int dCol;
};

constexpr Move MOVES[] = {{"up", -1, 0}, {"down", 1, 0}, {"left", 0, -1}, {"right", 0, 1}};

}  // namespace

PexiloMatchKeyAction PexiloMatchKeyboard::ActionOf(const Engine::KeyPress& press) {
    const std::string& name = press.name;
    if (press.ctrl) {
        if (name == "z") {
            return {press.shift ? Type::REDO : Type::UNDO};
        }
        return {name == "y" ? Type::REDO : Type::NONE};
    }
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') {
        return {press.shift ? Type::PENCIL_DIGIT : Type::DIGIT, name[0] - '0'};
    }
    if (name == "0" || name == "backspace" || name == "delete") {
        return {Type::ERASE};
    }
    for (const Move& move : MOVES) {
        if (name == move.name) {
            return {Type::MOVE, 0, move.dLine, move.dCol};
        }
    }
    if (name == "space") {
        return {Type::SWITCH_WRITE_MODE};
    }
    if (name == "h") {
        return {Type::SWITCH_HINTS};
    }
    if (name == "c") {
        return {press.shift ? Type::CANDIDATES_ALL : Type::CANDIDATES};
    }
    if (name == "p") {
        return {Type::PAUSE};
    }
    if (name == "n") {
        return {Type::NEXT_STEP};
    }
    return {};
}
