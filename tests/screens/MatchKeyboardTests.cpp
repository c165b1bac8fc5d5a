// The match screen's keys: which action each press asks for, and the screen carrying the
// actions out as its buttons and a tap on a cell would.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Managers/PexiloPrefsManager.h"
#include "ScreenMatch/PexiloMatchKeyPressLook.h"
#include "ScreenMatch/PexiloMatchKeyboard.h"
#include "screens/MatchFixture.h"

using match_test::MatchFixture;

namespace {

using Type = PexiloMatchKeyAction::Type;

// One frame with these key presses.
void Keys(MatchFixture& f, std::vector<std::string> presses) {
    f.Step([&presses](Engine::Input& in) {
        for (const std::string& press : presses) {
            ASSERT_TRUE(in.InjectKey(press)) << press;
        }
    });
}
void Key(MatchFixture& f, const std::string& press) {
    Keys(f, {press});
}

bool LooksPressed(MatchFixture& f, const std::string& button) {
    return f.At(button).GetComponent<Engine::Image>()->color ==
           PexiloMatchKeyPressLook::PRESSED_WHITE;
}

int Pen(MatchFixture& f, int line, int col) {
    return f.Match().GetHardNumbers()(line, col);
}
int Marks(MatchFixture& f, int line, int col) {
    return f.Match().GetSoftNumbersBits()(line, col);
}

}  // namespace

TEST(MatchKeyboard, EachPressAsksForItsAction) {
    struct Case {
        const char* press;
        PexiloMatchKeyAction action;
    };
    const Case cases[] = {
        {"1", {Type::DIGIT, 1}},
        {"9", {Type::DIGIT, 9}},
        {"shift+1", {Type::PENCIL_DIGIT, 1}},
        {"shift+9", {Type::PENCIL_DIGIT, 9}},
        {"0", {Type::ERASE}},
        {"shift+0", {Type::ERASE}},
        {"backspace", {Type::ERASE}},
        {"delete", {Type::ERASE}},
        {"up", {Type::MOVE, 0, -1, 0}},
        {"down", {Type::MOVE, 0, 1, 0}},
        {"left", {Type::MOVE, 0, 0, -1}},
        {"shift+right", {Type::MOVE, 0, 0, 1}},
        {"space", {Type::SWITCH_WRITE_MODE}},
        {"h", {Type::SWITCH_HINTS}},
        {"c", {Type::CANDIDATES}},
        {"shift+c", {Type::CANDIDATES_ALL}},
        {"p", {Type::PAUSE}},
        {"shift+p", {Type::PAUSE}},
        {"n", {Type::NEXT_STEP}},
        {"ctrl+n", {}},
        {"ctrl+z", {Type::UNDO}},
        {"ctrl+shift+z", {Type::REDO}},
        {"ctrl+y", {Type::REDO}},
        // Ctrl with anything else is a shortcut of something else: no digit, no erasing.
        {"ctrl+5", {}},
        {"ctrl+shift+5", {}},
        {"ctrl+backspace", {}},
        {"ctrl+h", {}},
        {"ctrl+c", {}},
        {"ctrl+p", {}},
        {"z", {}},
        {"y", {}},
        {"escape", {}},
        {"back", {}},
        {"return", {}},
        {"tab", {}},
    };
    for (const Case& c : cases) {
        const std::optional<Engine::KeyPress> press = Engine::KeyPress::Parse(c.press);
        ASSERT_TRUE(press) << c.press;
        EXPECT_EQ(PexiloMatchKeyboard::ActionOf(*press), c.action) << c.press;
    }
}

TEST(MatchKeyboard, KeysWriteEraseAndSwitchAsTheButtonsDo) {
    MatchFixture f;
    f.Open();
    f.RunSeconds(0.35);
    ASSERT_EQ(f.Screen().selectedSquareLine, 1);  // the first playable cell
    ASSERT_EQ(f.Screen().selectedSquareCol, 1);

    Key(f, "6");
    EXPECT_EQ(Pen(f, 1, 1), 6);
    EXPECT_EQ(f.TextAt("PSq_1_1/PlaySquare/Digit").text, "6");
    EXPECT_TRUE(LooksPressed(f, "Key6"));  // as under a finger, for a moment
    EXPECT_FALSE(LooksPressed(f, "Key5"));
    f.RunSeconds(PexiloMatchKeyPressLook::BRIEF_PRESS_SECS + 0.05);
    EXPECT_FALSE(LooksPressed(f, "Key6"));

    // Shift+digit: a pencil mark, and the pen mode stays.
    Key(f, "shift+2");
    EXPECT_EQ(Marks(f, 1, 1), 1 << 1);
    EXPECT_EQ(Pen(f, 1, 1), 6);
    EXPECT_TRUE(f.Screen().isWriteModeHard);
    EXPECT_TRUE(f.Shown("ButtonPenOn"));
    EXPECT_TRUE(LooksPressed(f, "Key2"));

    // Erasing as the rubber does: the pen digit first, then the marks.
    Key(f, "backspace");
    EXPECT_EQ(Pen(f, 1, 1), 0);
    EXPECT_EQ(Marks(f, 1, 1), 1 << 1);
    EXPECT_TRUE(LooksPressed(f, "ButtonRubber"));
    Key(f, "0");
    EXPECT_EQ(Marks(f, 1, 1), 0);
    Key(f, "7");
    Key(f, "delete");
    EXPECT_EQ(Pen(f, 1, 1), 0);

    // Space: pencil mode, where digits toggle marks and Shift+digit does the same.
    Key(f, "space");
    EXPECT_FALSE(f.Screen().isWriteModeHard);
    EXPECT_TRUE(f.Shown("ButtonPencilOn"));
    EXPECT_TRUE(f.Shown("ButtonPenOff"));
    // The coloured button shows the press darkened as it is drawn.
    EXPECT_LT(f.At("ButtonPencilOn").GetComponent<Engine::Image>()->shade, 1.0f);
    EXPECT_EQ(f.At("ButtonPenOn").GetComponent<Engine::Image>()->shade, 1.0f);
    Keys(f, {"4", "9", "shift+4"});
    EXPECT_EQ(Marks(f, 1, 1), 1 << 8);
    EXPECT_EQ(Pen(f, 1, 1), 0);
    Key(f, "space");
    EXPECT_TRUE(f.Screen().isWriteModeHard);
    Key(f, "4");
    EXPECT_EQ(Pen(f, 1, 1), 4);

    // H: the hints panel, as the eye does.
    const bool hints = f.game->prefsManager->IsHintModeEnabled();
    Key(f, "h");
    EXPECT_EQ(f.game->prefsManager->IsHintModeEnabled(), !hints);
    EXPECT_EQ(f.Shown("ButtonEyeOn"), !hints);
    Key(f, "h");
    EXPECT_EQ(f.game->prefsManager->IsHintModeEnabled(), hints);
}

// A key shows its press on the shown button that does what the key did, and on no other.
TEST(MatchKeyboard, EachKeyShowsItsPressOnTheButtonATapWouldUse) {
    const struct {
        const char* key;
        const char* button;  // none: no press shows
    } cases[] = {
        {"3", "Key3"},
        {"shift+8", "Key8"},
        {"delete", "ButtonRubber"},
        {"space", "ButtonPencilOn"},  // the button of the mode now chosen
        {"h", "ButtonEyeOff"},
        {"ctrl+z", "ButtonUndo"},
        {"ctrl+y", "ButtonRedo"},
        {"c", "ButtonAuto"},
        {"shift+c", "ButtonAuto"},  // the hold of the same button
        {"n", "ButtonHint"},
        {"right", nullptr},
        {"p", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        MatchFixture f;
        f.Open();
        f.RunSeconds(0.35);
        // The buttons' looks by name, before and after the key: colour and shade (their
        // alpha fades a button that does nothing now).
        const auto looks = [&f] {
            std::map<std::string, std::array<float, 4>> out;
            const std::function<void(const Engine::UiObject&)> visit = [&](const auto& o) {
                const auto* image = o.template GetComponent<Engine::Image>();
                if (image != nullptr && o.template GetComponent<PexiloMatchKeyPressLook>()) {
                    out[o.Name()] = {image->color.r, image->color.g, image->color.b, image->shade};
                }
                for (const auto& child : o.Children()) {
                    visit(*child);
                }
            };
            for (const auto& root : f.world->Roots()) {
                visit(*root);
            }
            return out;
        };
        const auto before = looks();
        Key(f, c.key);
        std::vector<std::string> pressed;
        for (const auto& [name, look] : looks()) {
            if (look != before.at(name)) {
                pressed.push_back(name);
            }
        }
        EXPECT_EQ(pressed, c.button != nullptr ? std::vector<std::string>{c.button}
                                               : std::vector<std::string>{});
    }
}

// The board, line by line from the top:
//   xxxxxxxxxx / x63x347x76 / x91x781x28 / x154xx2635 / xx678x379x / xx81x54x18 / ...
TEST(MatchKeyboard, ArrowsMoveTheSelectionOverCellsWithoutDigitsAndStopAtTheEdge) {
    MatchFixture f;
    f.Open();
    f.RunSeconds(0.3);
    struct Case {
        const char* key;
        int line, col;
    };
    const Case steps[] = {
        {"up", 1, 1},                      // only clue cells above
        {"left", 1, 1},                    // the left column has no digits
        {"right", 1, 2}, {"right", 1, 4},  // over the clue cell (1,3)
        {"down", 2, 4},  {"down", 4, 4},   // over the blocked cell (3,4)
        {"right", 4, 6}, {"right", 4, 7},
        {"right", 4, 8}, {"right", 4, 8},  // (4,9) has no digit and the edge follows
        {"down", 5, 8},  {"down", 7, 8},
        {"left", 7, 7},  {"up", 6, 7},
    };
    int line = 1;
    int col = 1;
    for (const Case& c : steps) {
        const float speed = f.Marker().currentAnimSpeed;
        Key(f, c.key);
        EXPECT_EQ(f.Screen().selectedSquareLine, c.line) << c.key << " to " << c.line << c.col;
        EXPECT_EQ(f.Screen().selectedSquareCol, c.col) << c.key << " to " << c.line << c.col;
        // The marker glides there as after a tap on the cell; where nothing moved, it rests.
        const Engine::Vec2 centre = f.Screen().GetGridPositionFromLineCol(c.line, c.col);
        EXPECT_NEAR(f.Marker().currentAnimTargetPos.x, centre.x, 0.01f);
        EXPECT_NEAR(f.Marker().currentAnimTargetPos.y, centre.y, 0.01f);
        const bool moved = c.line != line || c.col != col;
        EXPECT_EQ(f.Marker().currentAnimSpeed,
                  moved ? PexiloMatchSquareSelectionScript::ANIM_DEFAULT_SPEED : speed);
        line = c.line;
        col = c.col;
    }
    Key(f, "3");
    EXPECT_EQ(Pen(f, 6, 7), 3);  // the digit goes to the cell moved to
}

TEST(MatchKeyboard, KeysRestWhileTheRestartPanelIsShownAndAfterTheMatchEnds) {
    MatchFixture f;
    f.Open();
    f.RunSeconds(0.35);
    f.TapOn("ButtonRestart");
    ASSERT_TRUE(f.Shown("PanelRestartMatch"));
    Keys(f, {"5", "right", "space", "h", "shift+2"});
    EXPECT_EQ(Pen(f, 1, 1), 0);
    EXPECT_EQ(Marks(f, 1, 1), 0);
    EXPECT_EQ(f.Screen().selectedSquareCol, 1);
    EXPECT_TRUE(f.Screen().isWriteModeHard);
    EXPECT_TRUE(f.Shown("ButtonEyeOn"));
    // Escape closes the panel; a digit in the same frame still finds it open.
    Keys(f, {"escape", "5"});
    EXPECT_FALSE(f.Shown("PanelRestartMatch"));
    EXPECT_EQ(f.Scene(), "SceneMatch");
    EXPECT_EQ(Pen(f, 1, 1), 0);
    Key(f, "5");
    EXPECT_EQ(Pen(f, 1, 1), 5);

    // The last digit by key ends the match; after it keys change nothing.
    f.FillSolutionExcept(9, 9);
    f.Screen().SetSelectedSquareClicked(9, 9);
    Key(f, "6");
    ASSERT_TRUE(f.Match().hasFinished);
    Keys(f, {"left", "backspace", "space"});
    EXPECT_EQ(f.Screen().selectedSquareCol, 9);
    EXPECT_EQ(Pen(f, 9, 9), 6);
    EXPECT_TRUE(f.Screen().isWriteModeHard);
}
