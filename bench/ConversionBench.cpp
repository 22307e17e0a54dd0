// The parts of a conversion, in memory and without process start-up or file I/O:
// the scan with and without the log's data digits, and the fold of the placed
// records into the image. run.sh times the whole program; this shows which part
// moved when one of them is changed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ConversionState.h"
#include "engine/ConversionView.h"
#include "engine/IsxScanner.h"
#include "engine/RomImage.h"
#include "tools/IsxBuilder.h"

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

// One scan into a fresh image, with the log kept in memory or not made at all.
void Scan(bool withLog) {
    ConversionState state;
    QuietView view;
    MemoryByteSource source(LargeIsx().data(), LargeIsx().size());
    std::string log;
    StringLogSink kept(log);
    NoLogSink none;
    RomImageBuilder image;
    ScanOutputs outputs;
    outputs.log = withLog ? static_cast<LogSink*>(&kept) : &none;
    outputs.image = &image;
    if (!ScanIsxSource(state, "large.isx", source, view, outputs)) std::abort();
    benchmark::DoNotOptimize(image.Finish(int32_t(kRomSize), {}));
    benchmark::DoNotOptimize(log.data());
}

void BM_ScanWithoutLog(benchmark::State& st) {
    for (auto _ : st) Scan(false);
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(LargeIsx().size()));
}
BENCHMARK(BM_ScanWithoutLog)->Unit(benchmark::kMillisecond);

void BM_ScanWithLog(benchmark::State& st) {
    for (auto _ : st) Scan(true);
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(LargeIsx().size()));
}
BENCHMARK(BM_ScanWithLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
