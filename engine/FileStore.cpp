#include "FileStore.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// Windows' C library refuses a folder opened as a file with "Permission denied";
// a POSIX one opens it and then cannot read it.
bool NamesFolder(const std::string& path) noexcept {
    try {
        std::error_code ignored;
        return std::filesystem::is_directory(std::filesystem::path(path), ignored);
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string DescribeFileError(const std::string& verb, const std::string& path) {
    const int error = errno;
    if ((error == EACCES || error == EISDIR) && NamesFolder(path)) return verb + " \"" + path + "\": it is a folder";
    return verb + " \"" + path + "\": " + (error ? std::strerror(error) : "unknown error");
}

StagedFile::StagedFile(const std::string& path, const char* data, std::size_t size)
    : path_(path), target_(ResolveWriteTarget(path)), temp_(WriteTemporaryBeside(path, target_, data, size)) {}

StagedFile::~StagedFile() {
    if (!temp_.empty()) RemoveTemporary(temp_);
}

void StagedFile::Commit() {
    if (temp_.empty()) return;
    const std::string temp = std::exchange(temp_, std::string());
    ReplaceWithTemporary(path_, temp, target_);
}

void WriteFileReplacing(const std::string& path, const char* data, std::size_t size) {
    StagedFile(path, data, size).Commit();
}
