/*
 * Builds error texts from errno and from path refusals, and writes whole files through StagedFile.
 * A StagedFile writes a temporary beside its target, which replaces the target only on Commit.
 * CommitBoth commits two staged files, keeping the first one's earlier file aside so it can be put
 * back if the second fails.
 */
#include "engine/FileStore.h"

#include <cerrno>
#include <cstring>

#include "engine/ConversionError.h"

std::string FileErrorReason() {
    // errno is copied first, before the calls below can change it; zero gives "unknown error".
    const int error = errno;
    return error ? std::strerror(error) : "unknown error";
}

std::string DescribeFileError(const std::string& verb, const std::string& path) {
    return verb + " \"" + path + "\": " + FileErrorReason();
}

std::string DescribePathRefusal(const std::string& verb, const std::string& path, PathRefusal why) {
    // This default reason serves NoName and any value outside the enum.
    const char* reason = "no file name given";
    switch (why) {
        case PathRefusal::Folder: reason = "it is a folder"; break;
        case PathRefusal::NotRegular: reason = "it is not a regular file"; break;
        case PathRefusal::ReadOnly: reason = "the file is read-only"; break;
        case PathRefusal::NoName: break;
    }
    return verb + " \"" + path + "\": " + reason;
}

StagedFile::StagedFile(const std::string& path)
    : path_(path), target_(ResolveWriteTarget(path, path)), temp_(CreateTemporaryBeside(path, target_)) {}

StagedFile::StagedFile(const std::string& path, const char* data, std::size_t size) : StagedFile(path) {
    Write(data, size);
}

StagedFile::~StagedFile() {
    // A failed Write has already removed the temporary, and a committed one has been handed to
    // ReplaceWithTemporary, so the destructor removes it in neither case.
    if (!committed_ && !failed_) RemoveTemporary(temp_);
}

void StagedFile::Write(const char* data, std::size_t size) {
    try {
        WriteTemporary(path_, temp_, data, size);
    } catch (...) {
        RemoveTemporary(temp_);
        failed_ = true;
        throw;
    }
}

void StagedFile::RefuseIfFailed() const {
    if (failed_) throw ConversionError("cannot write \"" + path_ + "\": an earlier write failed");
}

void StagedFile::Commit() {
    if (committed_) return;
    RefuseIfFailed();
    // It is marked before the replace, so once the replace has been tried, neither a second Commit
    // nor the destructor touches temp_.
    committed_ = true;
    ReplaceWithTemporary(path_, temp_, target_);
}

void CommitBoth(StagedFile& first, StagedFile& second) {
    first.RefuseIfFailed();
    second.RefuseIfFailed();
    // kept is "" when no earlier file stood at the first's target.
    const std::string kept = KeepAside(first.path_, first.target_);
    try {
        first.Commit();
    } catch (...) {
        // KeepAside left the target as it was, so dropping the kept copy is all that is undone.
        RemoveKept(kept);
        throw;
    }
    try {
        second.Commit();
    } catch (const ConversionError& e) {
        // When the earlier file goes back, the second's error is rethrown as it was; otherwise the
        // message says the first stayed in place, keeping the system's reason.
        if (PutBack(kept, first.target_)) throw;
        std::string what = std::string(e.what()) + "; \"" + first.path_ + "\" was put in place and could not be taken back";
        if (!kept.empty()) what += " (its earlier file is \"" + kept + "\")";
        throw ConversionError(what, e.Reason());
    }
    RemoveKept(kept);
}

void WriteFileReplacing(const std::string& path, const char* data, std::size_t size) {
    // The temporary StagedFile commits at once and is destroyed at the end of the statement.
    StagedFile(path, data, size).Commit();
}
