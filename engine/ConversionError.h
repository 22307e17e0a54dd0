// The one exception type of the engine: a run-time failure (a file that cannot be
// opened, created or written, an impossible record) that stops the command.
#pragma once
#include <stdexcept>
#include <string>
#include <utility>

class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
    // A file layer's failure also keeps the system's reason alone, for a caller that
    // words the message its own way.
    ConversionError(const std::string& message, std::string reason)
        : std::runtime_error(message), reason_(std::move(reason)) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// A conversion of the input at path that ran out of memory.
inline ConversionError OutOfMemory(const std::string& path) {
    return ConversionError("cannot convert \"" + path + "\": not enough memory");
}

// The one refusal of an output that would replace the input being converted.
inline ConversionError WouldReplaceInput(const std::string& outputPath) {
    return ConversionError("cannot create \"" + outputPath + "\": it is the ISX file being converted");
}
