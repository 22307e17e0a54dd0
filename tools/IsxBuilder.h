// Writes ISX bytes record by record: the project's own generator for the example,
// test fixtures, benchmark inputs and fuzzing seeds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class IsxBuilder {
public:
    // A 0x49 file header record: the type byte and 31 bytes (padded with 0x00 or cut).
    IsxBuilder& FileHeader(const std::string& bytes) {
        data_.push_back(0x49);
        for (std::size_t i = 0; i < 31; ++i) data_.push_back(i < bytes.size() ? uint8_t(bytes[i]) : 0);
        return *this;
    }
    IsxBuilder& Data(uint32_t address, const std::vector<uint8_t>& bytes) {
        return DataWithLength(address, uint32_t(bytes.size()), bytes);
    }
    // A data record whose length field need not match the bytes that follow.
    IsxBuilder& DataWithLength(uint32_t address, uint32_t length, const std::vector<uint8_t>& bytes) {
        data_.push_back(0x11);
        Word(address);
        Word(length);
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    IsxBuilder& Byte(uint8_t value) {
        data_.push_back(value);
        return *this;
    }
    IsxBuilder& Word(uint32_t value) {
        for (int i = 0; i < 4; ++i) data_.push_back(uint8_t(value >> (8 * i)));
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return data_; }
    std::string Text() const { return std::string(data_.begin(), data_.end()); }

private:
    std::vector<uint8_t> data_;
};

// The ROM header as a game carries it at 0xFFFFFDE0: title, five zero bytes,
// maker code, game code, version.
inline std::vector<uint8_t> RomHeaderBytes(const std::string& title, const std::string& maker,
                                           const std::string& game, uint8_t version) {
    std::vector<uint8_t> bytes(0x20, 0x20);
    for (std::size_t i = 0; i < 20 && i < title.size(); ++i) bytes[i] = uint8_t(title[i]);
    for (std::size_t i = 20; i < 25; ++i) bytes[i] = 0;
    for (std::size_t i = 0; i < 2 && i < maker.size(); ++i) bytes[25 + i] = uint8_t(maker[i]);
    for (std::size_t i = 0; i < 4 && i < game.size(); ++i) bytes[27 + i] = uint8_t(game[i]);
    bytes[31] = version;
    return bytes;
}
