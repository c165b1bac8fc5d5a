#pragma once

#include "Engine/PlatformWeb.h"

class PexiloServiceReports;

// Tells the player what becomes of their progress where the data folder lives in a browser's
// storage (the web build): a storage the browser does not give, and copies that fail, would
// otherwise lose what is played without a word.
class PexiloBrowserStorageNotices {
public:
    // Notices shown to the player (translation element names).
    static constexpr const char* NOTICE_UNAVAILABLE = "TextNoticeStorageUnavailable";
    static constexpr const char* NOTICE_FULL = "TextNoticeStorageFull";
    static constexpr const char* NOTICE_FAILED = "TextNoticeStorageFailed";
    static constexpr const char* NOTICE_SAVED_AGAIN = "TextNoticeStorageSavedAgain";
    // A storage that holds nothing yet: a first visit, or a private window, which a page
    // cannot tell apart; said once a visit.
    static constexpr const char* NOTICE_NEW = "TextNoticeStorageNew";

    explicit PexiloBrowserStorageNotices(PexiloServiceReports& reports) : reports_(reports) {}

    // The storage is now in `state`: a failure's notice; or, when copies work again after a
    // failure, its notice ended and the news that the progress is kept again. Each time the
    // storage fails after it worked, the player is told again.
    void Tell(Engine::BrowserStorageState state);

private:
    PexiloServiceReports& reports_;
    Engine::BrowserStorageState last_ = Engine::BrowserStorageState::OK;
};
