/*
 * Turns changes of the browser storage's state into notices. Tell acts only when the state differs
 * from last_, so repeated reports of one state stay silent.
 */
#include "Managers/PexiloBrowserStorageNotices.h"

#include "Managers/PexiloServiceReports.h"

void PexiloBrowserStorageNotices::Tell(Engine::BrowserStorageState state) {
    using State = Engine::BrowserStorageState;
    const State before = last_;
    if (state == before) {
        return;
    }
    last_ = state;
    // A storage that works again and fails again is news again, and so is its end.
    if (state != State::OK) {
        reports_.ForgetNotice(NOTICE_SAVED_AGAIN);
    }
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
            // All three are ended, not just the latest: the state may have gone from FULL to
            // FAILED before OK, and each must be able to show again.
            for (const char* failure : {NOTICE_FULL, NOTICE_FAILED, NOTICE_UNAVAILABLE}) {
                reports_.ClearNotice(failure);
                reports_.ForgetNotice(failure);
            }
            reports_.ShowNotice(NOTICE_SAVED_AGAIN);
            break;
    }
}
