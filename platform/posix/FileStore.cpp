#include "engine/FileStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/ConversionError.h"

namespace {

[[noreturn]] void Fail(const std::string& verb, const std::string& path) {
    const std::string reason = FileErrorReason();
    throw ConversionError(verb + " \"" + path + "\": " + reason, reason);
}

// The temporary files being written, for the signal handler: fixed storage, since
// a handler may not allocate. A name too long for a slot is not tracked.
constexpr int kSlots = 8;
char g_names[kSlots][PATH_MAX];
volatile sig_atomic_t g_used[kSlots];

// Signals that would end the program are held off while a slot changes, so the
// handler never sees a half-written name or misses a file just created.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        sigemptyset(&all);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&all, s);
        sigprocmask(SIG_BLOCK, &all, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// Called with the signals held: a name too long for a slot is not listed.
void List(const std::string& name) {
    if (name.size() >= PATH_MAX) return;
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[i]) continue;
        std::memcpy(g_names[i], name.c_str(), name.size() + 1);
        g_used[i] = 1;
        return;
    }
}

void Forget(const std::string& name) {
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i] && name == g_names[i]) g_used[i] = 0;
}

extern "C" void RemoveTemporariesAndEnd(int signal) {
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i]) unlink(g_names[i]);
    // End as the signal would have ended the program, so the caller sees it.
    (void)::signal(signal, SIG_DFL);
    (void)raise(signal);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string ResolveWriteTarget(const std::string& shown, const std::string& path) {
    std::string current = path;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0;; ++hops) {
        struct stat link {};
        if (lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return current;
        if (hops == 40) {
            errno = ELOOP;
            Fail("cannot create", shown);
        }
        std::vector<char> target(std::size_t(link.st_size > 0 ? link.st_size : PATH_MAX) + 1);
        const ssize_t got = readlink(current.c_str(), target.data(), target.size());
        if (got < 0) Fail("cannot create", shown);
        if (std::size_t(got) >= target.size()) {
            errno = ENAMETOOLONG;
            Fail("cannot create", shown);
        }
        const std::string next(target.data(), std::size_t(got));
        // A relative target is read from the link's own folder.
        if (next[0] == '/') {
            current = next;
        } else {
            std::string folder = FolderOf(current);
            folder += '/';
            folder += next;
            current = std::move(folder);
        }
    }
}

namespace {

// Refuses a target that a file put in its place would not honestly replace; says
// whether it exists, and its state when it does.
bool CheckReplaceable(const std::string& shown, const std::string& target, struct stat& existing) {
    if (stat(target.c_str(), &existing) != 0) return false;
    if (S_ISDIR(existing.st_mode))
        throw ConversionError(DescribePathRefusal("cannot create", shown, PathRefusal::Folder));
    // Renaming over a device or a pipe would replace the node itself (/dev/null
    // for a root user), not write to it.
    if (!S_ISREG(existing.st_mode))
        throw ConversionError(DescribePathRefusal("cannot create", shown, PathRefusal::NotRegular));
    // As on Windows, a read-only file is kept, even for a user who could replace it.
    if (!(existing.st_mode & S_IWUSR))
        throw ConversionError(DescribePathRefusal("cannot create", shown, PathRefusal::ReadOnly));
    return true;
}

// A name the folder cannot hold would fail only when the file is put in place,
// after another output may have been: refuse it now.
void CheckNameFits(const std::string& shown, const std::string& target, const std::string& folder) {
    const std::size_t slash = target.find_last_of('/');
    const std::size_t nameLength = slash == std::string::npos ? target.size() : target.size() - slash - 1;
    const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (target.size() >= PATH_MAX || (nameMax > 0 && nameLength > std::size_t(nameMax))) {
        errno = ENAMETOOLONG;
        Fail("cannot create", shown);
    }
}

// A new file in the folder, listed for the signal handler before a signal can
// come between its creation and the listing.
TemporaryFile CreateListed(const std::string& shown, const std::string& folder) {
    // A short name of its own: the target's name may already be as long as a name can be.
    std::string pattern = folder + "/.haldrim-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    TemporaryFile temp;
    SignalsHeld held;
    const int fd = mkstemp(name.data());
    if (fd < 0) Fail("cannot create", shown);
    temp.name = name.data();
    temp.handle = fd;
    List(temp.name);
    return temp;
}

// The mode the old file had, or what a new file would get.
mode_t ModeFor(bool exists, const struct stat& existing) {
    if (exists) return existing.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

TemporaryFile CreateTemporaryBeside(const std::string& shown, const std::string& target) {
    if (target.empty()) throw ConversionError(DescribePathRefusal("cannot create", "", PathRefusal::NoName));
    struct stat existing {};
    const bool exists = CheckReplaceable(shown, target, existing);
    const std::string folder = FolderOf(target);
    CheckNameFits(shown, target, folder);
    TemporaryFile temp = CreateListed(shown, folder);
    if (fchmod(int(temp.handle), ModeFor(exists, existing)) != 0) {
        const int error = errno;
        RemoveTemporary(temp);
        errno = error;
        Fail("cannot create", shown);
    }
    return temp;
}

void WriteTemporary(const std::string& shown, const TemporaryFile& temp, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = write(int(temp.handle), data + done, size - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write", shown);
        }
        done += std::size_t(wrote);
    }
}

void ReplaceWithTemporary(const std::string& shown, TemporaryFile& temp, const std::string& target) {
    const int fd = int(std::exchange(temp.handle, -1));
    if (close(fd) != 0) {
        const int error = errno;
        RemoveTemporary(temp);
        errno = error;
        Fail("cannot write", shown);
    }
    if (rename(temp.name.c_str(), target.c_str()) != 0) {
        const int error = errno;
        RemoveTemporary(temp);
        errno = error;
        Fail("cannot create", shown);
    }
    SignalsHeld held;
    Forget(temp.name);
}

void RemoveTemporary(TemporaryFile& temp) noexcept {
    if (temp.handle >= 0) close(int(std::exchange(temp.handle, -1)));
    if (temp.name.empty()) return;
    unlink(temp.name.c_str());
    SignalsHeld held;
    Forget(temp.name);
}

std::string KeepAside(const std::string& shown, const std::string& target) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0) return "";
    // A second name for the same file: the target itself is never missing.
    const std::string folder = FolderOf(target);
    for (int tries = 0; tries < 100; ++tries) {
        std::string pattern = folder + "/.haldrim-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // Only a fresh name is wanted: the file mkstemp makes goes at once.
        const int fd = mkstemp(name.data());
        if (fd < 0) Fail("cannot create", shown);
        close(fd);
        unlink(name.data());
        if (link(target.c_str(), name.data()) == 0) return name.data();
        if (errno == EEXIST) continue;
        // A filesystem without hard links gets a copy.
        const int in = open(target.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = in < 0 ? -1 : open(name.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
        bool copied = in >= 0 && out >= 0;
        std::vector<char> block(std::size_t(1) << 20);
        while (copied) {
            const ssize_t got = read(in, block.data(), block.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                copied = got == 0;
                break;
            }
            ssize_t done = 0;
            while (copied && done < got) {
                const ssize_t wrote = write(out, block.data() + done, std::size_t(got - done));
                if (wrote < 0 && errno == EINTR) continue;
                copied = wrote > 0;
                done += wrote > 0 ? wrote : 0;
            }
        }
        const int error = errno;
        if (in >= 0) close(in);
        if (out >= 0 && close(out) != 0) copied = false;
        if (copied) return name.data();
        unlink(name.data());
        errno = error;
        Fail("cannot create", shown);
    }
    errno = EEXIST;
    Fail("cannot create", shown);
}

bool PutBack(const std::string& kept, const std::string& target) noexcept {
    if (kept.empty()) return unlink(target.c_str()) == 0 || errno == ENOENT;
    return rename(kept.c_str(), target.c_str()) == 0;
}

void RemoveKept(const std::string& kept) noexcept {
    if (!kept.empty()) unlink(kept.c_str());
}

void RemoveTemporariesOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

bool LockForWriting(const std::string& shown, const std::string& target, TemporaryFile& lock) {
    const std::string folder = FolderOf(target);
    const std::size_t slash = target.find_last_of('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string name = target + ".lock";
    const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (name.size() >= PATH_MAX || (nameMax > 0 && base.size() + 5 > std::size_t(nameMax))) {
        // The longest names: one of the same length for every run that writes this one.
        uint64_t hash = 14695981039346656037u;
        for (char c : base) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
        char text[40];
        (void)snprintf(text, sizeof text, "/.haldrim-%016llx.lock", static_cast<unsigned long long>(hash));
        name = folder + text;
    }
    lock.name = name;
    SignalsHeld held;
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        Fail("cannot create", shown);
    }
    lock.handle = fd;
    List(name);
    return true;
}

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

TemporaryFile CreateScratchFile() {
    std::string pattern = TemporaryFolder() + "/haldrim-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) Fail("cannot create a file in", TemporaryFolder());
    // Nameless from now on: nothing is left behind, however the program ends.
    unlink(name.data());
    TemporaryFile temp;
    temp.handle = fd;
    return temp;
}

std::size_t ReadTemporary(const TemporaryFile& temp, uint64_t offset, char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(int(temp.handle), data + done, size - done, off_t(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("cannot read back a file in", TemporaryFolder());
        }
        if (got == 0) break;
        done += std::size_t(got);
    }
    return done;
}

void UseBinaryStandardStreams(bool, bool) {}

int OccupyClosedStandardStreams() {
    int closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        closed |= 1 << fd;
        // The lowest free number is this one.
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null != fd && null >= 0) close(null);
    }
    return closed;
}

std::FILE* OpenInputFile(const std::string& path) {
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Fail("cannot open", path);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        Fail("cannot open", path);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        throw ConversionError(DescribePathRefusal(
            "cannot open", path, S_ISDIR(st.st_mode) ? PathRefusal::Folder : PathRefusal::NotRegular));
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        Fail("cannot open", path);
    }
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        const int error = errno;
        close(fd);
        errno = error;
        Fail("cannot open", path);
    }
    return file;
}

namespace {

// What a path names: an existing file by its identity, a file yet to be made by
// its folder's identity and its name, and, when even the folder is missing, the
// text itself.
struct Identity {
    int kind = 0;  // 0 the file, 1 folder and name, 2 text
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;

    bool operator==(const Identity& other) const {
        return kind == other.kind && device == other.device && inode == other.inode && name == other.name;
    }
};

Identity Identify(const std::string& path) {
    std::string target = path;
    try {
        target = ResolveWriteTarget(path, path);
    } catch (const ConversionError&) {
        // A loop of links is refused when it is written; here it names itself.
    }
    Identity id;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) {
        id.device = st.st_dev;
        id.inode = st.st_ino;
        return id;
    }
    const std::size_t slash = target.find_last_of('/');
    id.name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (stat(FolderOf(target).c_str(), &st) == 0) {
        id.kind = 1;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        return id;
    }
    id.kind = 2;
    id.name = target;
    return id;
}

}  // namespace

bool PathsNameOneFile(const std::string& first, const std::string& second) {
    if (first == second) return true;
    return Identify(first) == Identify(second);
}

std::FILE* StandardInputAsFile() {
    struct stat st {};
    // Read from its start, as a file named would be; one already read from is not.
    if (fstat(0, &st) != 0 || !S_ISREG(st.st_mode) || lseek(0, 0, SEEK_CUR) != 0) return nullptr;
    const int fd = fcntl(0, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

std::size_t ReadStandardInputSome(char* data, std::size_t size) {
    for (;;) {
        const ssize_t got = read(0, data, size);
        if (got >= 0) return std::size_t(got);
        if (errno != EINTR) throw ConversionError(DescribeFileError("cannot read", "standard input"));
    }
}

bool PathNamesStandardInput(const std::string& path) {
    struct stat in {};
    if (fstat(0, &in) != 0 || !S_ISREG(in.st_mode)) return false;
    const Identity id = Identify(path);
    return id.kind == 0 && id.device == in.st_dev && id.inode == in.st_ino;
}

int StandardStreamsOnTerminal() {
    int terminals = 0;
    for (int fd = 0; fd <= 2; ++fd)
        if (isatty(fd)) terminals |= 1 << fd;
    return terminals;
}
