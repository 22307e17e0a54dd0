// One conversion for the browser page: the input's bytes and the page's choices
// in; the ROM, the log, the display and how the run ended out. Nothing here
// touches a file, so the same code runs natively under the tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Conversion.h"
#include "engine/LogSink.h"

struct WebRunRequest {
    std::string strInputName;  // the chosen file's name, without a folder
    const uint8_t* input = nullptr;
    std::size_t inputSize = 0;
    // The title as the ROM holds it: the page writes it in Shift-JIS, as haldrim-cli does.
    std::string strTitle;
    std::string strMakerCode;
    std::string strGameCode;
    int intRomVersion = 0;
    int intFillByte = RunOptions().fillByte;
    // A page cannot hold the engine inside its question: it runs with an answer
    // given beforehand and asks the user only when the run reports that it asked.
    bool blnAnswerYes = false;
};

// A message box the run showed.
struct WebRunMessage {
    std::string strTitle;
    std::string strText;
};

struct WebRunResult {
    // A run-time failure: its message; the texts below hold what the run showed until then.
    bool blnFailed = false;
    std::string strError;

    std::string strRomName;  // game.isx gives game.VB and game.LOG
    std::string strLogName;
    std::string strDisplay;

    InputKind kind = InputKind::Isx;  // the reader the content chose
    bool blnScanEndedWell = false;
    bool blnRomWritten = false;
    bool blnAsked = false;
    WebRunMessage question;          // the engine's own words, when it asked
    std::string strDisplayAtQuestion;  // what the display held when it asked
    std::vector<WebRunMessage> messages;
    ScanProblem problem;
    std::vector<HeaderFieldCover> covers;

    // The report, once the scan is through.
    bool blnReported = false;
    uint32_t lngDataLow = 0;
    uint32_t lngDataHigh = 0;
    uint32_t lngHeaderLow = 0;
    uint32_t lngHeaderHigh = 0;
    int32_t lngRomSize = 0;
};

// The ROM goes to romSink (only when written) and the log to log as the run makes it.
WebRunResult RunWebConversion(const WebRunRequest& request, RomImageSink& romSink, LogSink& log);

// The download names for a file's name: the ISX rule, and a name without a dot
// gets the extensions added (game gives game.VB and game.LOG).
void DownloadNamesForInput(const std::string& inputName, std::string& romName, std::string& logName);
