// One conversion from start to end: the body of the convert command.
#pragma once
#include "ConversionState.h"
#include "ConversionView.h"

// The ROM address window and the smallest image.
inline constexpr uint32_t kRomWindowFirst = 0x07000000;
inline constexpr uint32_t kRomWindowLast = 0x07FFFFFF;
inline constexpr uint32_t kMinimumRomSize = 0x80000;

// Throws ConversionError for a run-time failure; the inputs are then still locked
// and the caller unlocks them.
void RunConversion(ConversionState& state, ConversionView& view);
