// The file operations the engine needs beyond reading: writing a whole file so
// that a failure never leaves a partial or lost file, file identity, and opening
// an input that is a plain file. The platform layer below lives in platform/
// (POSIX and Win32).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// "cannot open \"path\": reason" from errno after a failed standard library call.
std::string DescribeFileError(const std::string& verb, const std::string& path);
// The reason alone, from errno.
std::string FileErrorReason();

// Why the file layer refuses a path before the system is asked, worded once for
// both platforms.
enum class PathRefusal { Folder, NotRegular, ReadOnly, NoName };
// "cannot create \"path\": it is a folder" and the like.
std::string DescribePathRefusal(const std::string& verb, const std::string& path, PathRefusal why);

// The platform's handle of a temporary file being written, and its name.
struct TemporaryFile {
    std::string name;
    intptr_t handle = -1;  // -1 once closed
};

// A file written to a temporary file beside its target but not yet put in its
// place, so that several files can be written before any is replaced. Commit puts
// it there; one dropped uncommitted removes its temporary file. Both throw
// ConversionError naming the path; an earlier file at the path stays as it was.
class StagedFile {
public:
    // Refuses a folder, a read-only file and anything but a plain file at once.
    explicit StagedFile(const std::string& path);
    StagedFile(const std::string& path, const char* data, std::size_t size);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    void Write(const char* data, std::size_t size);
    void Commit();

private:
    friend void CommitBoth(StagedFile& first, StagedFile& second);
    // A file whose writing failed must never pass for written.
    void RefuseIfFailed() const;

    std::string path_;    // as given, for messages
    std::string target_;  // the file that is replaced (a link's target)
    TemporaryFile temp_;
    bool committed_ = false;
    bool failed_ = false;
};

// Puts both files in place, or neither: the first's earlier file is kept under a
// temporary name until the second is in place, and put back should the second fail.
void CommitBoth(StagedFile& first, StagedFile& second);

// Stages the bytes and commits them at once.
void WriteFileReplacing(const std::string& path, const char* data, std::size_t size);

// True when both paths name one file, whether or not it exists yet: links, other
// spellings and, on Windows, letter case and short names are seen through.
bool PathsNameOneFile(const std::string& first, const std::string& second);

// Opens an input for reading raw bytes. Only a plain file is accepted: a folder,
// a pipe or a device is refused at once (never a wait for a writer). Throws
// ConversionError naming the path.
std::FILE* OpenInputFile(const std::string& path);

// The platform layer of StagedFile. Messages name the path as given (shown).
// The file a write to path replaces: a symbolic link's target, also one that does
// not exist yet, so the link stays. A loop of links throws.
std::string ResolveWriteTarget(const std::string& shown, const std::string& path);
// Checks what stands at target and creates a new temporary file beside it, with a
// short name of its own, so that any legal name of the target still fits.
TemporaryFile CreateTemporaryBeside(const std::string& shown, const std::string& target);
void WriteTemporary(const std::string& shown, const TemporaryFile& temp, const char* data, std::size_t size);
// Closes the temporary file and puts it in target's place.
void ReplaceWithTemporary(const std::string& shown, TemporaryFile& temp, const std::string& target);
void RemoveTemporary(TemporaryFile& temp) noexcept;
// Keeps the file at target under a temporary name beside it, the target staying as
// it is; "" when there is none. Throws ConversionError naming shown.
std::string KeepAside(const std::string& shown, const std::string& target);
// Puts what KeepAside kept back at target; with nothing kept, removes target.
// False when it could not.
bool PutBack(const std::string& kept, const std::string& target) noexcept;
void RemoveKept(const std::string& kept) noexcept;

// Takes the lock of a file about to be written, as long as lock stays open: a file
// "<target>.lock" made beside it (a short name of its own where that one would not
// fit), removed by RemoveTemporary and on an interrupt. False when that file is
// there already (another run writes the target, or one that stopped left it);
// lock.name then names it. Throws ConversionError naming shown for other failures.
bool LockForWriting(const std::string& shown, const std::string& target, TemporaryFile& lock);

// The user's temporary folder, as the program finds it.
std::string TemporaryFolder();
// A file for the program's own use in the user's temporary folder, open for
// writing and reading back; it goes when RemoveTemporary closes it, and on Windows
// also when the program ends without that. Throws ConversionError.
TemporaryFile CreateScratchFile();
// Reads up to size bytes at offset; fewer only at the end. Throws ConversionError.
std::size_t ReadTemporary(const TemporaryFile& temp, uint64_t offset, char* data, std::size_t size);

// Standard input when it is a plain file not yet read from, as a file of its own
// that reads from its start; nullptr for anything else (a pipe, a terminal).
std::FILE* StandardInputAsFile();
// Reads what standard input has, at least one byte unless it has ended (0).
// Throws ConversionError.
std::size_t ReadStandardInputSome(char* data, std::size_t size);
// True when path names the plain file standard input reads.
bool PathNamesStandardInput(const std::string& path);
// The standard streams that are terminals: 1 input, 2 output, 4 errors.
int StandardStreamsOnTerminal();

// Puts the null device on each of the three standard streams that is closed, so
// that no file the program opens takes its number (what is meant for the display
// would land in a ROM). Returns the closed ones: 1 input, 2 output, 4 errors.
int OccupyClosedStandardStreams();

// Standard input, or output, carries bytes as they are from now on (Windows would
// turn LF into CR LF, and stop reading at Ctrl+Z).
void UseBinaryStandardStreams(bool input, bool output);

// From now on an interrupt (SIGINT, SIGTERM, SIGHUP; on Windows Ctrl+C, Ctrl+Break
// and closing the console) removes the temporary files being written before the
// program ends. Earlier files stay as they were.
void RemoveTemporariesOnInterrupt();
