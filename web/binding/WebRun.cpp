#include "web/binding/WebRun.h"

#include <algorithm>
#include <exception>
#include <new>

#include "engine/AddressMath.h"
#include "engine/ConversionError.h"
#include "engine/ConversionState.h"
#include "engine/HeaderField.h"
#include "engine/PathRules.h"
#include "engine/TextCodec.h"

namespace {

// The page's side of the engine: the answer to "Save ROM?" is given beforehand,
// boxes are kept for the page to show once the run is over, and the display is
// kept within bounds (a page that held every record's line would not answer).
class WebView : public ConversionView {
public:
    WebView(std::vector<HeaderField> fields, const WebRunRequest& request, WebRunResult& result)
        : fields_(std::move(fields)), request_(request), result_(result),
          display_(request.displayHeadLines, request.displayTailLines) {}
    void LockInputs() override {}
    void UnlockInputs() override {}
    // Only the default AppendDisplayText asks for the text back, and this view replaces it.
    std::string GetDisplayText() override { return display_.Whole(); }
    void SetDisplayText(const std::string& text) override {
        display_.Clear();
        AppendDisplayText(text);
    }
    void AppendDisplayText(const std::string& text) override {
        display_.Append(text);
        if (request_.onDisplayPiece) request_.onDisplayPiece(text);
    }
    bool AskYesNo(const std::string& prompt, const std::string& title) override {
        result_.asked = true;
        result_.question = {title, prompt};
        result_.displayAtQuestion = display_.Whole();
        result_.displayTailAtQuestion = display_.Tail();
        result_.displayLinesLeftOutAtQuestion = display_.LinesLeftOut();
        return request_.answerYes;
    }
    void ShowInformation(const std::string& message, const std::string& title) override {
        result_.messages.push_back({title, message});
    }
    void PumpEvents() override {}
    void ShowProgress(int64_t done, int64_t total) override {
        if (request_.onProgress) request_.onProgress(done, total);
    }
    std::vector<HeaderField> GetHeaderFields() override { return fields_; }

    void HandOver() {
        result_.display = display_.Whole();
        result_.displayTail = display_.Tail();
        result_.displayLinesLeftOut = display_.LinesLeftOut();
        result_.displayBytes = display_.Bytes();
        result_.displayLines = display_.Lines();
    }

private:
    std::vector<HeaderField> fields_;
    const WebRunRequest& request_;
    WebRunResult& result_;
    BoundedDisplay display_;
};

// Hands the image on and keeps its size for the report.
class CountingSink : public RomImageSink {
public:
    explicit CountingSink(RomImageSink& next) : next_(next) {}
    void PutRomImage(const std::string& romPath, const uint8_t* image, std::size_t size) override {
        next_.PutRomImage(romPath, image, size);
        size_ = size;
        report = CheckRomImage(image, size);
    }
    std::size_t size_ = 0;
    RomReport report;

private:
    RomImageSink& next_;
};

// The page's values in the table's fields, refused in the command line's words
// where it refuses them (the writer would write a text too long whole).
std::vector<HeaderField> FieldsFromRequest(const WebRunRequest& request) {
    const HeaderFieldInfo& title = HeaderFieldOf(HeaderFieldId::Title);
    if (!request.titleWithoutForm.empty())
        throw ConversionError(NoShiftJisFormProblem(title, request.title, request.titleWithoutForm));
    // The message quotes the title as typed; the page's Shift-JIS reads back to it.
    std::string shownTitle;
    if (!DecodeShiftJis(request.title, shownTitle))
        throw ConversionError(std::string(title.fullName) + " is not valid Shift-JIS");
    const struct {
        const HeaderFieldInfo& field;
        const std::string& shown;
        const std::string& stored;
    } texts[] = {
        {title, shownTitle, request.title},
        {HeaderFieldOf(HeaderFieldId::MakerCode), request.makerCode, request.makerCode},
        {HeaderFieldOf(HeaderFieldId::GameCode), request.gameCode, request.gameCode},
    };
    const HeaderFieldInfo& version = HeaderFieldOf(HeaderFieldId::Version);
    int versionByte = 0;
    const std::string versionProblem = HeaderByteFromTyped(version, std::to_string(request.romVersion), versionByte);
    if (!versionProblem.empty()) throw ConversionError(versionProblem);

    std::vector<HeaderField> fields = DefaultHeaderFields();
    for (HeaderField& field : fields) {
        for (const auto& t : texts) {
            if (field.address != HeaderFieldAddress(t.field)) continue;
            const std::string problem = HeaderTextProblem(t.field, t.shown, t.stored);
            if (!problem.empty()) throw ConversionError(problem);
            field.text = t.stored;
        }
        if (field.address == HeaderFieldAddress(version)) field.byte = uint8_t(versionByte);
    }
    return fields;
}

}  // namespace

namespace {

// What the run found, once the scan is through.
void Report(const RunOutcome& outcome, WebRunResult& result) {
    result.kind = outcome.kind;
    result.scanEndedWell = outcome.scanEndedWell;
    result.romWritten = outcome.romWritten;
    result.problem = outcome.problem;
    result.covers = outcome.covers;
    result.reported = true;
    result.dataLow = outcome.dataLow;
    result.dataHigh = outcome.dataHigh;
    result.headerLow = outcome.headerLow;
    result.headerHigh = outcome.headerHigh;
    result.romSize = outcome.romSize;
}

}  // namespace

void BoundedDisplay::Clear() {
    head_.clear();
    headBreaks_ = 0;
    tail_.clear();
    leftOut_ = 0;
    bytes_ = 0;
    breaks_ = 0;
    trimmedSize_ = 0;
}

void BoundedDisplay::Append(const std::string& text) {
    bytes_ += text.size();
    breaks_ += uint64_t(std::count(text.begin(), text.end(), '\n'));
    std::size_t at = 0;
    // The head takes whole lines until it holds its share.
    while (headBreaks_ < headLines_ && at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            head_.append(text, at, std::string::npos);
            return;
        }
        head_.append(text, at, end + 1 - at);
        ++headBreaks_;
        at = end + 1;
    }
    if (at >= text.size()) return;
    tail_.append(text, at, std::string::npos);
    // Trimmed now and then, so each byte is looked at a bounded number of times.
    if (tail_.size() > 2 * trimmedSize_ + 0x10000) Trim();
}

void BoundedDisplay::Trim() {
    // The last line has no line break of its own: keeping tailLines lines keeps
    // what follows the tailLines-th break from the end.
    std::size_t cut = tail_.size();
    for (std::size_t kept = 0; kept < tailLines_; ++kept) {
        const std::size_t found = cut == 0 ? std::string::npos : tail_.rfind('\n', cut - 1);
        if (found == std::string::npos) {
            trimmedSize_ = tail_.size();
            return;
        }
        cut = found;
    }
    leftOut_ += uint64_t(std::count(tail_.begin(), tail_.begin() + std::ptrdiff_t(cut + 1), '\n'));
    tail_.erase(0, cut + 1);
    trimmedSize_ = tail_.size();
}

std::string BoundedDisplay::Tail() {
    Trim();
    return leftOut_ ? tail_ : std::string();
}

uint64_t BoundedDisplay::LinesLeftOut() {
    Trim();
    return leftOut_;
}

std::string BoundedDisplay::Whole() {
    Trim();
    return leftOut_ ? head_ : head_ + tail_;
}

void DownloadNamesForInput(const std::string& inputName, std::string& romName, std::string& logName) {
    // A browser gives the name alone, so no separator can stand in it.
    DerivePathsForInput(inputName, kRomExtension, "", romName, logName);
}

WebRunResult RunWebConversion(const WebRunRequest& request, RomImageSink& romSink, LogSink& log) {
    WebRunResult result;
    ConversionState state;
    state.systemName = kSystemName;
    state.romExtension = kRomExtension;
    try {
        // The name heads the log's first line; a line break would make it two.
        if (request.inputName.find_first_of("\r\n") != std::string::npos)
            throw ConversionError("the file's name holds a line break; rename the file first");
        DownloadNamesForInput(request.inputName, result.romName, result.logName);
        int fillByte = 0;
        const std::string fillProblem = FillByteFromTyped(std::to_string(request.fillByte), fillByte);
        if (!fillProblem.empty()) throw ConversionError(fillProblem);

        state.isxPath = request.inputName;
        state.romPath = result.romName;
        WebView view(FieldsFromRequest(request), request, result);
        MemoryByteSource source(request.input, request.inputSize);
        CountingSink sink(romSink);
        RunOptions run;
        run.isxSource = &source;
        run.romSink = &sink;
        run.log = &log;
        run.fillByte = uint8_t(fillByte);
        RunOutcome outcome;
        try {
            outcome = RunConversion(state, view, run);
        } catch (...) {
            view.HandOver();
            throw;
        }
        view.HandOver();
        result.warnings = WorstFirst(RunWarnings(outcome, sink.report, GivenHeaderOptions()));

        Report(outcome, result);
    } catch (const ConversionError& e) {
        result.failed = true;
        result.error = e.what();
    } catch (const std::bad_alloc&) {
        // A page has far less memory than a process; say so rather than stop.
        result.failed = true;
        result.error = "not enough memory for this conversion in the browser";
    }
    return result;
}
