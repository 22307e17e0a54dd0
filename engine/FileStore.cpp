#include "FileStore.h"

#include <cerrno>
#include <cstring>
#include <utility>

std::string DescribeFileError(const std::string& verb, const std::string& path) {
    const int error = errno;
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
