#pragma once

#include <exception>
#include <string>

#include "Model/PexiloDifficultyType.h"

// Where the game services send what someone must hear of: errors for the error report, and
// notices for the player, named by their translation element and shown at most once a run.
// The game manager is the one in the game; tests may record the calls.
class PexiloServiceReports {
public:
    virtual ~PexiloServiceReports() = default;

    virtual void ReportError(const std::string& errorCode, const std::exception& e) = 0;
    virtual void ShowNotice(const std::string& elementName) = 0;
    // Ends the toast if it is that notice's.
    virtual void ClearNotice(const std::string& elementName) = 0;
    // The notice's cause has ended: should it come back, the notice is shown again.
    virtual void ForgetNotice(const std::string& elementName) = 0;
    // Shows the translated text of elementName with "{board}" replaced by the board's name
    // ("Easy 12"), each time it is asked: every such notice is news of its own.
    virtual void ShowBoardNotice(const std::string& elementName, PexiloDifficultyType diffType,
                                 int boardNum) = 0;
};
