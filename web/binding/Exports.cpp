// The engine's entry points for the page's JavaScript. Results go to the page's
// job object (Module.haldrimJob) as the run makes them; the page reads that object
// once the call returns. Only memory is touched: no file, no file system.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <utility>

#include "HaldrimVersion.h"
#include "engine/AddressMath.h"
#include "engine/ByteSource.h"
#include "engine/HeaderField.h"
#include "web/binding/WebRun.h"

// clang-format off
EM_JS(void, HandText, (const char* key, const char* data, std::size_t size), {
    Module.haldrimJob.put(UTF8ToString(key), HEAPU8.slice(data, data + size));
});
EM_JS(void, HandNumber, (const char* key, double value), {
    Module.haldrimJob.put(UTF8ToString(key), value);
});
// clang-format on

namespace {

void Text(const char* key, const std::string& text) { HandText(key, text.data(), text.size()); }
void Number(const char* key, double value) { HandNumber(key, value); }

class PageRomSink : public RomImageSink {
public:
    void PutRomImage(const std::string&, const uint8_t* image, std::size_t size) override {
        HandText("rom", reinterpret_cast<const char*>(image), size);
    }
};

// The log reaches the page in large pieces as the run makes them; the page
// writes them to the download, so the wasm heap never holds the whole log.
class PageLogSink : public BufferedLogSink {
protected:
    void WriteThrough(const char* data, std::size_t size) override { HandText("log", data, size); }
};

// The log made in full (its data digits too) and only counted: its size tells the
// page how to offer it before anyone waits for it.
class CountingLogSink : public LogSink {
public:
    void Write(const char*, std::size_t size) override { bytes += size; }
    uint64_t bytes = 0;
};

class NoRomSink : public RomImageSink {
public:
    void PutRomImage(const std::string&, const uint8_t*, std::size_t) override {}
};

// What a call hands to the page besides the result.
enum class Wanted { Result = 0, Log = 1, Display = 2 };

const char* LevelName(WarningLevel level) { return level == WarningLevel::Severe ? "severe" : "warning"; }

// The display as the page shows it: its first and last lines and how many between
// them were left out. Once as the run ended, once as it was when the run asked.
struct DisplayKeys {
    const char* first;
    const char* last;
    const char* leftOut;
};
constexpr DisplayKeys kDisplayAtEnd{"display", "displayTail", "displayLeftOut"};
constexpr DisplayKeys kDisplayAtQuestion{"displayAtQuestion", "displayTailAtQuestion", "displayLeftOutAtQuestion"};

void HandDisplay(const DisplayKeys& keys, const std::string& first, const std::string& last, uint64_t leftOut) {
    Text(keys.first, first);
    Text(keys.last, last);
    Number(keys.leftOut, double(leftOut));
}

// What the run reported once the scan was over: the kind of input and the bounds.
void HandReport(const WebRunResult& r) {
    const InputKindInfo& kind = DescribeInput(r.kind);
    Text("kind", kind.name);
    Text("recordNoun", kind.recordNoun);
    Number("problemAtOffset", kind.problemAtOffset);
    const std::pair<const char*, uint32_t> bounds[] = {
        {"dataLow", r.dataLow}, {"dataHigh", r.dataHigh}, {"headerLow", r.headerLow}, {"headerHigh", r.headerHigh}};
    for (const auto& [key, address] : bounds) Text(key, FormatAddress(address));
    Number("romSize", r.romSize);
    Text("romSizeText", SizeText(uint64_t(r.romSize)));
}

// The result to the page's job object, a key at a time.
void HandOver(const WebRunResult& r) {
    Text("romName", r.romName);
    Text("logName", r.logName);
    HandDisplay(kDisplayAtEnd, r.display, r.displayTail, r.displayLinesLeftOut);
    Number("displayBytes", double(r.displayBytes));
    Number("displayLines", double(r.displayLines));
    if (r.failed) Text("error", r.error);
    for (const RunWarning& w : r.warnings) {
        Text("warningLevel", LevelName(w.level));
        Text("warning", w.text);
    }
    Number("scanEndedWell", r.scanEndedWell);
    Number("romWritten", r.romWritten);
    if (r.asked) {
        Text("questionTitle", r.question.title);
        Text("questionText", r.question.text);
        HandDisplay(kDisplayAtQuestion, r.displayAtQuestion, r.displayTailAtQuestion, r.displayLinesLeftOutAtQuestion);
    }
    for (const WebRunMessage& m : r.messages) {
        Text("messageTitle", m.title);
        Text("messageText", m.text);
    }
    if (!r.scanEndedWell && !r.problem.line.empty()) {
        Text("problem", r.problem.line);
        Text("problemOffset", HexText(uint64_t(r.problem.offset), 1));
    }
    for (const HeaderFieldCover& c : r.covers) {
        // Only the fields the page edits; the hidden zero bytes are nobody's choice.
        const HeaderFieldInfo* field = HeaderFieldAt(c.fieldAddress);
        if (!field || !field->chosen) continue;
        Text("coverField", field->name);
        Text("coverRecord", FormatAddress(c.recordAddress));
        Number("coverWhole", c.whole);
    }
    if (r.reported) HandReport(r);
}

}  // namespace

extern "C" {

// The fields the page edits, a line each: the name that notes give it (the page's
// key for the field), default and byte limit (for a byte, its lowest and highest value).
EMSCRIPTEN_KEEPALIVE void HaldrimDescribe() {
    Text("version", HALDRIM_VERSION_TEXT);
    std::string table;
    for (const HeaderFieldInfo& field : HeaderFieldTable()) {
        if (!field.chosen) continue;
        table += field.name;
        if (field.text) table += "\t" + std::string(field.defaultText) + "\t" + std::to_string(field.length);
        else table += "\t0\t" + std::to_string(field.highest);
        table += "\n";
    }
    Text("fields", table);
    Number("fillByte", RunOptions().fillByte);
}

// The largest input the engine reads: a larger file is refused before it is copied in.
EMSCRIPTEN_KEEPALIVE double HaldrimLargestInput() { return double(kLargestInput); }

// Strings arrive as UTF-8, the title as its Shift-JIS bytes; where one of its
// characters has no Shift-JIS form, as typed, and titleWithoutForm names it. answerYes answers
// "Save ROM?" should the run ask it. wanted: 0 the result (the ROM, the report, the
// display's first and last lines, the log's size); 1 the same run again for its log,
// 2 for its whole display, each handed over in pieces as it is made.
EMSCRIPTEN_KEEPALIVE void HaldrimConvert(const uint8_t* input, std::size_t inputSize, const char* name,
                                         const char* title, std::size_t titleSize, const char* titleWithoutForm,
                                         const char* makerCode, const char* gameCode, int romVersion, int fillByte,
                                         int answerYes, int wanted) {
    WebRunRequest request;
    request.input = input;
    request.inputSize = inputSize;
    request.inputName = name;
    request.title.assign(title, titleSize);
    request.titleWithoutForm = titleWithoutForm;
    request.makerCode = makerCode;
    request.gameCode = gameCode;
    request.romVersion = romVersion;
    request.fillByte = fillByte;
    request.answerYes = answerYes != 0;
    request.onProgress = [](int64_t done, int64_t total) {
        HandNumber("progress", total > 0 ? double(done) / double(total) : 0.0);
    };
    const auto want = Wanted(wanted);
    if (want == Wanted::Display)
        request.onDisplayPiece = [](const std::string& piece) { Text("displayPiece", piece); };

    PageRomSink pageRom;
    NoRomSink noRom;
    PageLogSink pageLog;
    CountingLogSink countedLog;
    NoLogSink noLog;
    LogSink& log = want == Wanted::Log ? static_cast<LogSink&>(pageLog)
                   : want == Wanted::Result ? static_cast<LogSink&>(countedLog)
                                            : static_cast<LogSink&>(noLog);
    const WebRunResult r = RunWebConversion(request, want == Wanted::Result ? static_cast<RomImageSink&>(pageRom)
                                                                            : static_cast<RomImageSink&>(noRom),
                                            log);
    // What the log holds goes to the page, also after a failure.
    if (want == Wanted::Log) pageLog.Flush();
    Number("logBytes", double(countedLog.bytes));

    HandOver(r);
}

}  // extern "C"
