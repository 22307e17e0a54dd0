#include "ui/DisplayPieces.h"

#include <algorithm>

namespace {
// Below this a piece's time is mostly the clock's grain and the fixed part.
constexpr std::size_t kTellingPiece = std::size_t{4} << 10;
}  // namespace

void DisplayPieceSizer::Took(std::size_t bytes, double ms) {
    if (bytes >= kTellingPiece && ms > 0) {
        const double rate = ms / double(bytes);
        if (msPerByte_ == 0 || rate < msPerByte_) msPerByte_ = rate;
    }
    // At most four times the last size: one fast piece says little.
    const std::size_t most = std::min(kLargest, 4 * next_);
    if (msPerByte_ == 0) {
        next_ = std::min(most, 2 * next_);
        return;
    }
    // What the piece took beyond its bytes is the part every piece pays now.
    const double fixedMs = std::max(0.0, ms - msPerByte_ * double(bytes));
    const double roomMs = kStepMs - fixedMs;
    const double fits = roomMs > 0 ? roomMs / msPerByte_ : 0;
    next_ = fits >= double(most) ? most : std::max(kSmallest, std::size_t(fits));
}
