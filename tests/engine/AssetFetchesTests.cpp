#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Engine/AssetFetches.h"
#include "Engine/Resources.h"

namespace {

const std::string JP_REGULAR = "fonts/NotoSansJP-Regular.otf";
const std::string JP_BOLD = "fonts/NotoSansJP-Bold.otf";
const std::string KR_REGULAR = "fonts/NotoSansKR-Regular.otf";

// Files in place, the fetches started, and a fetch's end as the platform reports it.
struct Fetches {
    std::set<std::string> present = {"fonts/Roboto-Regular.ttf"};
    std::vector<std::string> started;
    Engine::AssetFetches fetches{[this](const std::string& p) { return present.contains(p); },
                                 [this](const std::string& p) { started.push_back(p); }};

    // Asks for PATHS; the answer lands in the returned slot.
    std::shared_ptr<std::optional<bool>> Request(std::vector<std::string> paths) {
        auto answer = std::make_shared<std::optional<bool>>();
        fetches.Request(std::move(paths), [answer](bool ready) { *answer = ready; });
        return answer;
    }
    void Arrive(const std::string& path, bool ok) {
        if (ok) {
            present.insert(path);
        }
        fetches.Arrived(path, ok);
    }
};

TEST(AssetFetches, FilesInPlaceAreReadyAtOnceAndFetchedNever) {
    Fetches f;
    f.present.insert(JP_REGULAR);
    f.present.insert(JP_BOLD);
    const auto answer = f.Request({JP_REGULAR, JP_BOLD});
    EXPECT_EQ(*answer, true);
    EXPECT_TRUE(f.started.empty());
    EXPECT_EQ(*f.Request({}), true);
}

// The answer comes from the main loop's Deliver, never from the fetch's end itself, and only
// once every file of the request has come; the arrivals are counted before it.
TEST(AssetFetches, MissingFilesAreFetchedAndAnsweredFromDeliverOnceAllHaveCome) {
    Fetches f;
    f.present.insert(JP_BOLD);
    const auto answer = f.Request({JP_REGULAR, KR_REGULAR, JP_BOLD});
    EXPECT_EQ(f.started, (std::vector<std::string>{JP_REGULAR, KR_REGULAR}));
    EXPECT_FALSE(answer->has_value());

    const std::uint64_t arrivals = Engine::Resources::AssetArrivals();
    f.Arrive(JP_REGULAR, true);
    EXPECT_FALSE(answer->has_value()) << "answered from inside the fetch's end";
    f.fetches.Deliver();
    EXPECT_FALSE(answer->has_value()) << "answered before the Korean face came";
    EXPECT_EQ(Engine::Resources::AssetArrivals(), arrivals + 1);

    f.Arrive(KR_REGULAR, true);
    f.fetches.Deliver();
    EXPECT_EQ(*answer, true);
    EXPECT_EQ(Engine::Resources::AssetArrivals(), arrivals + 2);
    f.fetches.Deliver();
    EXPECT_EQ(Engine::Resources::AssetArrivals(), arrivals + 2) << "counted with nothing new";
    EXPECT_EQ(*f.Request({JP_REGULAR, KR_REGULAR}), true);
    EXPECT_EQ(f.started.size(), 2u) << "a file that came was fetched again";
}

TEST(AssetFetches, RequestsOfAFileOnItsWayShareItsFetch) {
    Fetches f;
    const auto first = f.Request({JP_REGULAR, JP_REGULAR});
    const auto second = f.Request({JP_REGULAR, JP_BOLD});
    EXPECT_EQ(f.started, (std::vector<std::string>{JP_REGULAR, JP_BOLD}));
    f.Arrive(JP_REGULAR, true);
    f.fetches.Deliver();
    EXPECT_EQ(*first, true);
    EXPECT_FALSE(second->has_value());
    f.Arrive(JP_BOLD, true);
    f.fetches.Deliver();
    EXPECT_EQ(*second, true);
}

// Offline: a request whose one file failed is not ready, even if its other file came; the
// next request fetches the failed file again, as the network may be back.
TEST(AssetFetches, AFailedFetchAnswersNotReadyAndIsTriedAgainOnTheNextRequest) {
    Fetches f;
    const auto answer = f.Request({JP_REGULAR, JP_BOLD});
    f.Arrive(JP_REGULAR, false);
    f.Arrive(JP_BOLD, true);
    f.fetches.Deliver();
    EXPECT_EQ(*answer, false);
    EXPECT_FALSE(f.fetches.IsFetching(JP_REGULAR));

    const auto again = f.Request({JP_REGULAR, JP_BOLD});
    EXPECT_EQ(f.started, (std::vector<std::string>{JP_REGULAR, JP_BOLD, JP_REGULAR}));
    f.Arrive(JP_REGULAR, true);
    f.fetches.Deliver();
    EXPECT_EQ(*again, true);
}

// A game that hears "not ready" may ask again from inside the answer.
TEST(AssetFetches, AnAnswerMayRequestAgain) {
    Fetches f;
    std::vector<bool> answers;
    std::function<void(bool)> answer = [&](bool ready) {
        answers.push_back(ready);
        if (!ready) {
            f.fetches.Request({JP_REGULAR}, answer);
        }
    };
    f.fetches.Request({JP_REGULAR}, answer);
    f.Arrive(JP_REGULAR, false);
    f.fetches.Deliver();
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_TRUE(f.fetches.IsFetching(JP_REGULAR));
    f.Arrive(JP_REGULAR, true);
    f.fetches.Deliver();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

}  // namespace
