/*
 * Opens files and checks them through the descriptor, not the name, so the file checked is the
 * file used. Both openers pass through RegularFile, and a failed check ends in Refuse, which
 * closes the descriptor before throwing. A descriptor that is returned belongs to the caller.
 */
#include "runtime/file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/safe_file.h"

namespace skein {

namespace {

// Callers build the message, errno text included, before close can change errno.
[[noreturn]] void Refuse(int fd, const std::string& why) {
  if (fd >= 0) ::close(fd);
  throw EStreamError(why);
}

// The open descriptor back in blocking mode, checked to be a regular file.
struct stat RegularFile(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) Refuse(fd, "cannot open " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) Refuse(fd, "not a regular file: " + path);
  // O_NONBLOCK served only the opening; the other status flags are kept.
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)
    Refuse(fd, "cannot open " + path + ": " + std::strerror(errno));
  return st;
}

}  // namespace

int OpenRegularFileForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw EStreamError("cannot open " + path + ": " + std::strerror(errno));
  RegularFile(fd, path);
  return fd;
}

int OpenOwnFileForUpdate(const std::string& path, bool create_missing) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // Only a missing file leads to the creating open; other errors are reported below.
  if (fd < 0 && errno == ENOENT && create_missing)
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                0666 & ~ProcessUmask());
  if (fd < 0) {
    if (errno == ELOOP || errno == EEXIST)
      throw EStreamError("will not write " + path +
                         ": it is a symbolic link (links are not followed when writing)");
    throw EStreamError("cannot open " + path + ": " + std::strerror(errno));
  }
  const struct stat st = RegularFile(fd, path);
  // The owner and link count come from the fstat in RegularFile, so the name is not looked up
  // again.
  if (st.st_uid != ::geteuid())
    Refuse(fd, "will not write " + path +
                   ": it belongs to another user (make it again to have a file of your own)");
  if (st.st_nlink != 1)
    Refuse(fd, "will not write " + path + ": it has other names (hard links) that it would change");
  return fd;
}

}  // namespace skein
