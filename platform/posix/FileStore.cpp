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

void WriteFileReplacing(const std::string& path, const char* data, std::size_t size) {
    if (path.empty()) throw ConversionError("cannot create \"\": no file name given");
    struct stat existing {};
    const bool exists = stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw ConversionError("cannot create \"" + path + "\": it is a folder");
    // As on Windows, a read-only file is kept, even for a user who could replace it.
    if (exists && !(existing.st_mode & S_IWUSR))
        throw ConversionError("cannot create \"" + path + "\": the file is read-only");

    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) Fail("cannot create", path, "");
    const std::string temp(name.data());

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
        ssize_t wrote = write(fd, data + done, size - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            close(fd);
            errno = error;
            Fail("cannot write", path, temp);
        }
        done += std::size_t(wrote);
    }
    if (fchmod(fd, mode) != 0 || close(fd) != 0) Fail("cannot write", path, temp);
    if (rename(temp.c_str(), path.c_str()) != 0) Fail("cannot create", path, temp);
}

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    if (stat(first.c_str(), &a) != 0 || stat(second.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
