#include "Managers/Testing/RecordingReports.h"

void RecordingReports::ReportError(const std::string& errorCode, const std::exception& e) {
    errors.push_back({errorCode, e.what()});
}

void RecordingReports::ShowNotice(const std::string& elementName) {
    shownNotices.push_back(elementName);
}

void RecordingReports::ClearNotice(const std::string& elementName) {
    clearedNotices.push_back(elementName);
}

void RecordingReports::ShowBoardNotice(const std::string& elementName,
                                       PexiloDifficultyType diffType, int boardNum) {
    boardNotices.push_back(elementName + " " +
                           std::string(PexiloDifficultyTypeMethods::GetStringOfType(diffType)) +
                           " " + std::to_string(boardNum));
}
