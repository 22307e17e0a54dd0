#include "FileStore.h"

#include <cerrno>
#include <cstring>

std::string DescribeFileError(const std::string& verb, const std::string& path) {
    const int error = errno;
    return verb + " \"" + path + "\": " + (error ? std::strerror(error) : "unknown error");
}
