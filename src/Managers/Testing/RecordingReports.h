#pragma once

#include <string>
#include <vector>

#include "Managers/PexiloServiceReports.h"

// Records what the game services report, for tests of a service without the game manager;
// nothing is shown, logged or sent.
class RecordingReports final : public PexiloServiceReports {
public:
    struct Error {
        std::string errorCode;
        std::string what;
    };
    std::vector<Error> errors;
    std::vector<std::string> shownNotices;    // in the order asked, repeats included
    std::vector<std::string> clearedNotices;  // likewise
    // "elementName difficulty boardNum" of each board notice, in the order asked.
    std::vector<std::string> boardNotices;

    void ReportError(const std::string& errorCode, const std::exception& e) override;
    void ShowNotice(const std::string& elementName) override;
    void ClearNotice(const std::string& elementName) override;
    void ForgetNotice(const std::string&) override {}
    void ShowBoardNotice(const std::string& elementName, PexiloDifficultyType diffType,
                         int boardNum) override;
};
