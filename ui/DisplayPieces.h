// How much of a long text the window's display takes at a time. An append costs a
// part for each byte it adds and a part that grows with what the display already
// holds (Wine's edit control walks all its lines on every change, several times).
// Pieces are sized so that both together take about the step time, so the window's
// events can run in between; the more the display holds, the smaller the pieces.
#pragma once
#include <cstddef>

class DisplayPieceSizer {
public:
    static constexpr double kStepMs = 50;
    static constexpr std::size_t kFirst = std::size_t{32} << 10;
    static constexpr std::size_t kSmallest = std::size_t{8} << 10;
    static constexpr std::size_t kLargest = std::size_t{4} << 20;

    std::size_t Next() const { return next_; }
    // A piece of bytes took ms to append.
    void Took(std::size_t bytes, double ms);

private:
    double msPerByte_ = 0;  // the least seen, 0 until a piece large enough to tell
    std::size_t next_ = kFirst;
};
