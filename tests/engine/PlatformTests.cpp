#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Engine/Platform.h"

// The rate link falls back to the store's web page where no market app opens it.
TEST(Platform, AMarketLinkHasTheStoresWebPageAndNoOtherLinkHasOne) {
    struct Case {
        const char* url;
        std::optional<std::string> page;
    };
    const Case cases[] = {
        {"market://details?id=com.pexilo.game",
         "https://play.google.com/store/apps/details?id=com.pexilo.game"},
        {"market://details?id=", std::nullopt},
        {"market://search?q=pexilo", std::nullopt},
        {"https://example.org/market://details?id=x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::MarketWebPage(c.url), c.page) << c.url;
    }
}
