/*
 * Polls the match once a frame and rewrites the text when the capped whole second differs from
 * timeSecondsInt, the last one shown. Start must run first: it finds the match and the text
 * element.
 */
#include "ScreenMatch/PexiloMatchClockScript.h"

#include <algorithm>

#include "Engine/UiObject.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloUtil.h"

void PexiloMatchClockScript::Start() {
    gameManager = PexiloGameStart::TryGetGameManager();
    currentMatch = gameManager != nullptr ? gameManager->currentMatch.get() : nullptr;
    linkText = gameObject().GetComponent<Engine::Text>();
    if (linkText != nullptr) {
        linkText->text = PexiloUtil::FormatMinutesSecondsString(0);
    }
}

void PexiloMatchClockScript::Update() {
    // The match it started with, unless the game manager has let go of it since.
    if (currentMatch == nullptr || currentMatch != gameManager->currentMatch.get() ||
        currentMatch->hasFinished || linkText == nullptr) {
        return;
    }
    // timeSecondsInt starts at -1, so second 0 is written too; past MAX_CLOCK_SECS the value stays
    // put.
    const int n = std::min(currentMatch->WholeMatchSeconds(), PexiloUtil::MAX_CLOCK_SECS);
    if (n != timeSecondsInt) {
        timeSecondsInt = n;
        linkText->text = PexiloUtil::FormatHoursMinutesSecondsString(n);
    }
}
