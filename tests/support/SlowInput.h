// An input that keeps the reader waiting now and then, and a view that records the
// progress it is told, for the tests of progress while a slow input is read.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ByteSource.h"
#include "tests/support/TestSupport.h"

struct SlowSource : MemoryByteSource {
    using MemoryByteSource::MemoryByteSource;
    int reads = 0;
    std::size_t Read(uint8_t* buffer, std::size_t size) override {
        // Every tenth read waits past the reporting interval.
        if (++reads % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return MemoryByteSource::Read(buffer, size);
    }
};

struct ProgressView : ScriptedView {
    std::vector<std::pair<int64_t, int64_t>> reports;
    void ShowProgress(int64_t done, int64_t total) override { reports.emplace_back(done, total); }
};

// Every report is against total and none goes back or past it.
inline void ExpectProgressClimbs(const ProgressView& view, int64_t total) {
    ASSERT_FALSE(view.reports.empty());
    int64_t last = 0;
    for (const auto& report : view.reports) {
        EXPECT_EQ(report.second, total);
        EXPECT_GE(report.first, last);
        EXPECT_LE(report.first, report.second);
        last = report.first;
    }
}
