// The hints panel: the combinations still possible for the selected cell's two runs, paged.
#include <gtest/gtest.h>

#include <string>

#include "ScreenMatch/PexiloHintsPanelText.h"
#include "screens/MatchFixture.h"

using match_test::MatchFixture;

namespace {

// n four-digit words of one family: "1234 1235 ...".
std::string FourDigitWords(int n, int first = 0) {
    std::string text;
    for (int i = first; i < first + n; ++i) {
        text += (text.empty() ? "" : " ") + std::to_string(1000 + i * 11);
    }
    return text;
}

}  // namespace

TEST(MatchHintsPaging, LongTextsAreCutIntoPagesOfWholeCombinations) {
    const std::string six = FourDigitWords(6);                              // 29 characters
    const std::string seven = FourDigitWords(7);                            // 34
    const std::string twelvePairs = "12 13 14 15 16 17 18 19 23 24 25 26";  // 35
    const std::string exactly33 = "123 13 14 15 16 17 18 19 23 24 25";
    struct Case {
        const std::string* text;
        int page;
        std::string shown;
    };
    const Case cases[] = {
        {&six, 0, six},
        {&six, 5, six},
        {&exactly33, 1, exactly33},
        {&seven, 0, six + " ..."},
        {&seven, 1, FourDigitWords(1, 6) + " ..."},
        {&seven, 2, six + " ..."},
        {&twelvePairs, 0, "12 13 14 15 16 17 18 19 23 24 ..."},  // ten pairs a page
        {&twelvePairs, 1, "25 26 ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.text + " / page " + std::to_string(c.page));
        EXPECT_EQ(PexiloHintsPanelText::Page(*c.text, c.page), c.shown);
    }
    EXPECT_EQ(PexiloHintsPanelText::Page("", 3), "");
}

TEST(MatchHintsPaging, BothLinesFollowOneCounterEachWrappingOnItsOwn) {
    const std::string threePages = FourDigitWords(13);  // 6 + 6 + 1
    const std::string twoPages = FourDigitWords(7);     // 6 + 1
    const auto page = [](const std::string& text, int index) {
        return PexiloHintsPanelText::Page(text, index);
    };
    const int expected[4][2] = {{0, 0}, {1, 1}, {2, 0}, {0, 1}};
    for (int counter = 0; counter < 4; ++counter) {
        EXPECT_EQ(page(threePages, counter), page(threePages, expected[counter][0])) << counter;
        EXPECT_EQ(page(twoPages, counter), page(twoPages, expected[counter][1])) << counter;
    }
    EXPECT_NE(page(threePages, 0), page(threePages, 1));
    EXPECT_NE(page(threePages, 1), page(threePages, 2));
}

// Cell (3,8) of board 1: across a run of 4 with clue 16 (8 combinations, two pages), down a
// run of 5 with clue 22 (9 combinations, two pages).
TEST(MatchHintsPanel, PagesTurnWithTheButtonAndStartOverOnAnotherCell) {
    MatchFixture f;
    f.Open();
    EXPECT_FALSE(f.Shown("ButtonHintMore"));
    f.TapOn("PSq_3_8");
    EXPECT_TRUE(f.Shown("ButtonHintMore"));
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "1249 1258 1267 1348 1357 1456 ...");
    EXPECT_EQ(f.TextAt("HintsVertText").text, "12379 12469 12478 12568 13459 ...");

    f.TapOn("ButtonHintMore");
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "2347 2356 ...");
    EXPECT_EQ(f.TextAt("HintsVertText").text, "13468 13567 23458 23467 ...");
    f.RunSeconds(0.3);
    f.TapOn("ButtonHintMore");
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "1249 1258 1267 1348 1357 1456 ...");
    f.RunSeconds(0.3);
    f.TapOn("ButtonHintMore");
    ASSERT_EQ(f.Screen().currentHintPageIndex, 3);

    // A digit in the run keeps the counter; the shorter list has one page.
    f.TapOn("Key2");
    EXPECT_EQ(f.Screen().currentHintPageIndex, 3);
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "1249 1258 1267 2347 2356");

    // Pressing the selected cell again keeps the page; another cell starts over.
    f.TapOn("PSq_3_8");
    EXPECT_EQ(f.Screen().currentHintPageIndex, 3);
    f.TapOn("PSq_1_1");
    EXPECT_EQ(f.Screen().currentHintPageIndex, 0);
    EXPECT_FALSE(f.Shown("ButtonHintMore"));
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "18 27 36 45");
}

TEST(MatchHintsPanel, TypedDigitsFilterTheCombinations) {
    MatchFixture f;
    f.Open();
    f.Write(1, 1, 9);
    // Nothing with a 9 makes 9 in two cells: the line says so rather than stand bare.
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "No combination fits");
    EXPECT_EQ(f.TextAt("HintsVertText").text, "169 259 349");
    f.Write(1, 1, 4);
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "45");
    f.Screen().HandleClickRubber();
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "18 27 36 45");
}
