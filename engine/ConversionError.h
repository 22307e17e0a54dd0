// The one exception type of the engine: a run-time failure (a file that cannot be
// opened, created or written, an impossible record) that stops the command.
#pragma once
#include <stdexcept>
#include <string>

class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
};
