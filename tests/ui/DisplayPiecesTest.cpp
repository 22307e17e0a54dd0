#include <gtest/gtest.h>

#include <vector>

#include "ui/DisplayPieces.h"

namespace {
using Sizer = DisplayPieceSizer;
struct Piece { std::size_t bytes; double ms; };
std::size_t After(const std::vector<Piece>& pieces) {
    Sizer sizer;
    for (const Piece& piece : pieces) sizer.Took(piece.bytes, piece.ms);
    return sizer.Next();
}
// The bytes that fit into ms at 1/1024 ms a byte.
std::size_t BytesIn(double ms) { return std::size_t(ms * 1024); }
}  // namespace

// At 1/1024 ms a byte and nothing else, a step holds 1024 bytes a millisecond; a part
// that every append pays leaves less room, and past the step only the smallest.
TEST(DisplayPieceSizer, PiecesFillTheStepLeftByWhatEveryAppendCosts) {
    static_assert(Sizer::kStepMs > 35 && Sizer::kStepMs < 80, "the cases below assume a step of 35 to 80 ms");
    struct Case { const char* what; std::vector<Piece> pieces; std::size_t next; };
    const Case cases[] = {
        {"nothing appended yet", {}, Sizer::kFirst},
        {"bytes alone", {{32768, 32}}, BytesIn(Sizer::kStepMs)},
        {"a fixed part of 30 ms", {{32768, 32}, {10240, 40}}, BytesIn(Sizer::kStepMs - 30)},
        {"a fixed part past the step", {{32768, 32}, {8192, 88}}, Sizer::kSmallest},
        {"a short last piece with no fixed part", {{32768, 32}, {100, 100.0 / 1024}}, BytesIn(Sizer::kStepMs)},
        // No time measured: the clock's grain; the size doubles up to four times the first.
        {"too fast to time", {{32768, 0}}, 2 * Sizer::kFirst},
        {"a cheap control grows fourfold at a time", {{32768, 0.01}}, 4 * Sizer::kFirst},
        {"and never past the largest", std::vector<Piece>(12, {32768, 0.01}), Sizer::kLargest},
    };
    for (const Case& c : cases) EXPECT_EQ(After(c.pieces), c.next) << c.what;
}

// The per-byte cost is the least seen: a slow piece is read as fixed cost, not as
// slower bytes, so the pieces shrink only as far as the step needs, and grow back.
TEST(DisplayPieceSizer, ASlowPieceDoesNotRaiseTheCostOfAByte) {
    Sizer sizer;
    sizer.Took(32768, 32);
    sizer.Took(20480, 20 + Sizer::kStepMs - 10);  // a fixed part leaving room for 10 ms of bytes
    EXPECT_EQ(sizer.Next(), 10240u);
    sizer.Took(10240, 10);  // the fixed part gone again: back up, fourfold at most
    EXPECT_EQ(sizer.Next(), 40960u);
    sizer.Took(40960, 40);
    EXPECT_EQ(sizer.Next(), BytesIn(Sizer::kStepMs));
}
