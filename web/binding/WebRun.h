// One conversion for the browser page: the input's bytes and the page's choices
// in; the ROM, the log, the display and how the run ended out. Nothing here
// touches a file, so the same code runs natively under the tests.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Conversion.h"
#include "engine/LogSink.h"
#include "engine/RunWarnings.h"

struct WebRunRequest {
    std::string inputName;  // the chosen file's name, without a folder
    const uint8_t* input = nullptr;
    std::size_t inputSize = 0;
    // The title as the ROM holds it: the page writes it in Shift-JIS, as haldrim-cli does.
    // Where a character has no Shift-JIS form, the title as typed (UTF-8) and that character.
    std::string title;
    std::string titleWithoutForm;
    std::string makerCode;
    std::string gameCode;
    int romVersion = 0;
    int fillByte = RunOptions().fillByte;
    // A page cannot hold the engine inside its question: it runs with an answer
    // given beforehand and asks the user only when the run reports that it asked.
    bool answerYes = false;
    // The page shows this many of the display's first and last lines; the whole
    // display goes to onDisplayPiece, when given, as the run makes it.
    std::size_t displayHeadLines = 1000;
    std::size_t displayTailLines = 1000;
    std::function<void(const std::string&)> onDisplayPiece;
    std::function<void(int64_t, int64_t)> onProgress;
};

// A message box the run showed.
struct WebRunMessage {
    std::string title;
    std::string text;
};

struct WebRunResult {
    // A run-time failure: its message; the texts below hold what the run showed until then.
    bool failed = false;
    std::string error;

    std::string romName;  // game.isx gives game.VB and game.LOG
    std::string logName;
    // The display, whole when no line was left out; otherwise its first lines here
    // and its last in displayTail. Each part starts a line.
    std::string display;
    std::string displayTail;
    uint64_t displayLinesLeftOut = 0;
    uint64_t displayBytes = 0;  // the whole display, its line ends CR LF
    uint64_t displayLines = 0;

    InputKind kind = InputKind::Isx;  // the reader the content chose
    bool scanEndedWell = false;
    bool romWritten = false;
    bool asked = false;
    WebRunMessage question;          // the engine's own words, when it asked
    std::string displayAtQuestion;  // what the display held when it asked (its first lines)
    std::string displayTailAtQuestion;
    uint64_t displayLinesLeftOutAtQuestion = 0;
    std::vector<WebRunMessage> messages;
    ScanProblem problem;
    std::vector<HeaderFieldCover> covers;
    // The command line's warnings but the ones on its options, worst first: the
    // page says in its own words which fields a record replaced (covers).
    std::vector<RunWarning> warnings;

    // The report, once the scan is through.
    bool reported = false;
    uint32_t dataLow = 0;
    uint32_t dataHigh = 0;
    uint32_t headerLow = 0;
    uint32_t headerHigh = 0;
    int32_t romSize = 0;
};

// The ROM goes to romSink (only when written) and the log to log as the run makes it.
WebRunResult RunWebConversion(const WebRunRequest& request, RomImageSink& romSink, LogSink& log);

// A display kept within bounds as it grows: its first lines whole, its last
// lines, and how many lines in between were left out.
class BoundedDisplay {
public:
    // At least one line of each.
    BoundedDisplay(std::size_t headLines, std::size_t tailLines)
        : headLines_(std::max<std::size_t>(headLines, 1)), tailLines_(std::max<std::size_t>(tailLines, 1)) {}
    void Clear();
    void Append(const std::string& text);
    const std::string& Head() const { return head_; }
    // The last lines; empty while nothing was left out (the head holds them all).
    std::string Tail();
    uint64_t LinesLeftOut();
    uint64_t Bytes() const { return bytes_; }
    uint64_t Lines() const { return breaks_ + 1; }
    // Head and tail joined, when no line was left out.
    std::string Whole();

private:
    void Trim();
    std::size_t headLines_;
    std::size_t tailLines_;
    std::string head_;
    std::size_t headBreaks_ = 0;
    std::string tail_;
    uint64_t leftOut_ = 0;
    uint64_t bytes_ = 0;
    uint64_t breaks_ = 0;
    std::size_t trimmedSize_ = 0;
};

// The download names for a file's name: the ISX rule, and a name without a dot
// gets the extensions added (game gives game.VB and game.LOG).
void DownloadNamesForInput(const std::string& inputName, std::string& romName, std::string& logName);
