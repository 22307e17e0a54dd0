// Where things lie in a Virtual Boy ROM and in the addresses it is read at: the
// one place for these numbers.
#pragma once
#include <cstdint>

// The ROM window: every ROM is seen here, repeated up to its 16 MiB.
inline constexpr uint32_t kRomWindowFirst = 0x07000000;
inline constexpr uint32_t kRomWindowLast = 0x07FFFFFF;
inline constexpr uint64_t kRomWindowSize = uint64_t(kRomWindowLast) - kRomWindowFirst + 1;

// The header fields and the vectors take the top of every image; the addresses
// are where the top of the address space folds onto it.
inline constexpr uint32_t kHeaderAddress = 0xFFFFFDE0;
inline constexpr uint32_t kHeaderAreaSize = 0x220;  // from kHeaderAddress to the top
inline constexpr uint32_t kResetVectorAddress = 0xFFFFFFF0;
// Records at these addresses and up belong to the header area, however short: they
// fold onto the top of the image and raise its size only as the header does.
inline constexpr uint32_t kHeaderAreaFirst = 0xFFFFF000;
inline constexpr uint32_t kResetVectorSize = 0x10;

// The low bounds before a record lowers them, as the report shows them when none did.
inline constexpr uint32_t kNoLowBound = 0xFFFFFFFF;

// What the image holds where no record wrote.
inline constexpr uint8_t kDefaultFillByte = 0xFF;

// The smallest image an ISX makes, and the smallest an ELF's own layout may ask for.
inline constexpr uint32_t kMinimumRomSize = 0x80000;
inline constexpr uint32_t kSmallestElfRomSize = 0x400;

// The smallest and largest ROM the hardware and emulators take, and what carts
// and retail ROMs use.
inline constexpr uint64_t kSmallestRom = kSmallestElfRomSize;
inline constexpr uint64_t kLargestRom = kRomWindowSize;
inline constexpr uint64_t kSmallestUsualRom = kMinimumRomSize;
inline constexpr uint64_t kLargestUsualRom = 0x200000;

// A ROM's size is a power of two.
constexpr bool IsPowerOfTwo(uint64_t size) { return size != 0 && (size & (size - 1)) == 0; }
