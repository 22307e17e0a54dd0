#include "FileStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ConversionError.h"

namespace {

[[noreturn]] void Fail(const std::string& verb, const std::string& path, const std::string& temp) {
    const int error = errno;
    if (!temp.empty()) unlink(temp.c_str());
    errno = error;
    throw ConversionError(DescribeFileError(verb, path));
}

}  // namespace

std::string ResolveWriteTarget(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    // A dangling link keeps its own path: the new file then replaces the link.
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

std::string WriteTemporaryBeside(const std::string& shown, const std::string& target, const char* data,
                                 std::size_t size) {
    if (target.empty()) throw ConversionError("cannot create \"\": no file name given");
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw ConversionError("cannot create \"" + shown + "\": it is a folder");
    // Renaming over a device or a pipe would replace the node itself (/dev/null
    // for a root user), not write to it.
    if (exists && !S_ISREG(existing.st_mode))
        throw ConversionError("cannot create \"" + shown + "\": it is not a regular file");
    // As on Windows, a read-only file is kept, even for a user who could replace it.
    if (exists && !(existing.st_mode & S_IWUSR))
        throw ConversionError("cannot create \"" + shown + "\": the file is read-only");

    std::string pattern = target + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) Fail("cannot create", shown, "");
    std::string temp(name.data());

    mode_t mode = 0;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = write(fd, data + done, size - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            close(fd);
            errno = error;
            Fail("cannot write", shown, temp);
        }
        done += std::size_t(wrote);
    }
    if (fchmod(fd, mode) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        Fail("cannot write", shown, temp);
    }
    if (close(fd) != 0) Fail("cannot write", shown, temp);
    return temp;
}

void ReplaceWithTemporary(const std::string& shown, const std::string& temp, const std::string& target) {
    if (rename(temp.c_str(), target.c_str()) != 0) Fail("cannot create", shown, temp);
}

void RemoveTemporary(const std::string& temp) noexcept { unlink(temp.c_str()); }

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    if (stat(first.c_str(), &a) != 0 || stat(second.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
