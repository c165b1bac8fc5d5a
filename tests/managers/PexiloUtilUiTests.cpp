#include <gtest/gtest.h>

#include "UiKit/PexiloUtilUi.h"
#include "engine/WorldFixture.h"

TEST(PexiloUtilUi, ReadsTheCanvasSizeOfTheCurrentScreen) {
    WorldFixture f;
    f.resources.scenes["S"] =
        R"({"objects": [{"name": "Other", "size": [10, 10]}, {"name": "Canvas"}]})";
    f.world->SetScreenSize(1080, 2400);
    f.world->LoadScene("S");
    f.Step();
    PexiloUtil::ReadCanvasWidthHeight();
    EXPECT_FLOAT_EQ(PexiloUtil::CANVAS_WIDTH, 1080.0f);
    EXPECT_FLOAT_EQ(PexiloUtil::CANVAS_HEIGHT, 2400.0f);
    f.world->SetScreenSize(1536, 2048);
    PexiloUtil::ReadCanvasWidthHeight();
    EXPECT_FLOAT_EQ(PexiloUtil::CANVAS_WIDTH, 1440.0f);
    EXPECT_FLOAT_EQ(PexiloUtil::CANVAS_HEIGHT, 1920.0f);
}

TEST(PexiloUtilUi, EmptiedContainerHasNoChildrenAtOnceAndTheyDieLater) {
    WorldFixture f;
    f.resources.scenes["S"] = R"({"objects": [{"name": "Canvas", "children": [{"name": "Box",
        "children": [{"name": "A"}, {"name": "B", "children": [{"name": "B1"}]}]}]}]})";
    f.world->LoadScene("S");
    f.Step();
    Engine::UiObject* box = f.world->Find("Canvas/Box");
    const auto a = box->Child(0)->Id();
    const auto b1 = box->Child(1)->Child(0)->Id();
    PexiloUtil::DestroyChildrenOfObject(*box);
    EXPECT_EQ(box->ChildCount(), 0u);
    EXPECT_FALSE(f.world->ObjectById(a)->ActiveSelf());
    f.Step(nullptr, 0.005);  // 0.005 s of the 0.01 s
    EXPECT_TRUE(f.world->IsAlive(a));
    f.Step(nullptr, 0.005);
    EXPECT_FALSE(f.world->IsAlive(a));
    EXPECT_FALSE(f.world->IsAlive(b1));
}
