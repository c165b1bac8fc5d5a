#include "Managers/PexiloBrowserStorageNotices.h"

#include "Managers/PexiloServiceReports.h"

void PexiloBrowserStorageNotices::Tell(Engine::BrowserStorageState state) {
    using State = Engine::BrowserStorageState;
    const State before = last_;
    if (state == before) {
        return;
    }
    last_ = state;
    switch (state) {
        case State::UNAVAILABLE:
            reports_.ShowNotice(NOTICE_UNAVAILABLE);
            break;
        case State::FULL:
            reports_.ShowNotice(NOTICE_FULL);
            break;
        case State::FAILED:
            reports_.ShowNotice(NOTICE_FAILED);
            break;
        case State::OK:
            if (before == State::OK) {
                break;
            }
            reports_.ClearNotice(NOTICE_FULL);
            reports_.ClearNotice(NOTICE_FAILED);
            reports_.ClearNotice(NOTICE_UNAVAILABLE);
            reports_.ShowNotice(NOTICE_SAVED_AGAIN);
            break;
    }
}
