// The file operations the engine needs beyond reading: writing a whole file so
// that a failure never leaves a partial or lost file, and file identity.
// The platform layer below lives in platform/ (POSIX and Win32).
#pragma once
#include <cstddef>
#include <string>

// "cannot open \"path\": reason" from errno after a failed standard library call.
std::string DescribeFileError(const std::string& verb, const std::string& path);

// A file written in full to a temporary file beside its target but not yet put in
// its place, so that several files can be written before any is replaced. Commit
// puts it there; one dropped uncommitted removes its temporary file. Both throw
// ConversionError naming the path; an earlier file at the path stays as it was.
class StagedFile {
public:
    StagedFile(const std::string& path, const char* data, std::size_t size);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    void Commit();

private:
    std::string path_;    // as given, for messages
    std::string target_;  // the file that is replaced (a link's target)
    std::string temp_;    // empty once committed
};

// Stages the bytes and commits them at once.
void WriteFileReplacing(const std::string& path, const char* data, std::size_t size);

// True when both paths name one existing file (links and spellings included).
bool IsSameFile(const std::string& first, const std::string& second);

// The platform layer of StagedFile. Messages name the path as given (shown).
// The file a write to path replaces: a symbolic link's target, so the link stays.
std::string ResolveWriteTarget(const std::string& path);
// Writes the bytes to a new temporary file beside target and returns its name;
// refuses a folder, a read-only file and anything but a plain file.
std::string WriteTemporaryBeside(const std::string& shown, const std::string& target, const char* data,
                                 std::size_t size);
// Puts the temporary file in target's place, or removes it and throws.
void ReplaceWithTemporary(const std::string& shown, const std::string& temp, const std::string& target);
void RemoveTemporary(const std::string& temp) noexcept;
