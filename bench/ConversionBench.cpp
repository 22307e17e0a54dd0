// The two passes of a conversion, in memory and without process start-up or file I/O:
// the scan that writes the log and the image build that replays it. run.sh times the
// whole program; this shows which pass moved when one of them is changed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ConversionState.h"
#include "ConversionView.h"
#include "IsxScanner.h"
#include "RomWriter.h"
#include "../tools/IsxBuilder.h"

namespace {

class QuietView : public ConversionView {
public:
    void LockInputs() override {}
    void UnlockInputs() override {}
    std::string GetDisplayText() override { return text_; }
    void SetDisplayText(const std::string& text) override { text_ = text; }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    void ShowInformation(const std::string&, const std::string&) override {}
    void PumpEvents() override {}
    std::vector<HeaderField> GetHeaderFields() override { return {}; }

private:
    std::string text_;
};

constexpr uint32_t kRomSize = 0x01000000;

// The shape of `isxgen large`: 16 MiB less the header area in 64 KiB records, then the header.
const std::vector<uint8_t>& LargeIsx() {
    static const std::vector<uint8_t> bytes = [] {
        IsxBuilder isx;
        isx.FileHeader("ISX benchmark input.");
        uint32_t x = 2463534242u;
        const uint32_t total = kRomSize - 0x220;
        for (uint32_t at = 0; at < total; at += 0x10000) {
            std::vector<uint8_t> data(total - at < 0x10000 ? total - at : 0x10000);
            for (uint8_t& b : data) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                b = uint8_t(x);
            }
            isx.Data(0x07000000 + at, data);
        }
        isx.Data(0xFFFFFDE0, RomHeaderBytes("HALDRIM BENCHMARK", "HD", "HBEN", 0));
        return isx.Bytes();
    }();
    return bytes;
}

void Scan(ConversionState& state) {
    QuietView view;
    MemoryByteSource source(LargeIsx().data(), LargeIsx().size());
    if (!ScanIsxSource(state, "large.isx", source, view, kHeaderPrefix)) std::abort();
}

void BM_ScanIsx(benchmark::State& st) {
    for (auto _ : st) {
        ConversionState state;
        Scan(state);
        benchmark::DoNotOptimize(state.strLog.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(LargeIsx().size()));
}
BENCHMARK(BM_ScanIsx)->Unit(benchmark::kMillisecond);

void BM_BuildRomImage(benchmark::State& st) {
    ConversionState state;
    Scan(state);
    state.strLog += "\r\nComplete.";  // the replay stops at the first line of another kind
    for (auto _ : st) {
        std::vector<uint8_t> image = BuildRomImage(int32_t(kRomSize), {}, state.strLog);
        benchmark::DoNotOptimize(image.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(kRomSize));
}
BENCHMARK(BM_BuildRomImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
