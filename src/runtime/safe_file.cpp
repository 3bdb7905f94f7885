#include "runtime/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "runtime/errors.h"
#include "runtime/text.h"

namespace skein {

void WriteFileSafely(const std::string& path, std::string_view bytes) {
  std::string dir = ExtractFileDir(path);
  std::string tmpl =
      (dir.empty() ? std::string(".") : dir) + "/." + ExtractFileName(path) + ".partXXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) throw EMorvane("cannot write " + path + ": " + std::strerror(errno));
  const char* p = bytes.data();
  size_t left = bytes.size();
  int err = 0;
  while (left > 0) {
    ssize_t k = ::write(fd, p, left);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      err = k < 0 ? errno : ENOSPC;
      break;
    }
    p += k;
    left -= static_cast<size_t>(k);
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  // The new file takes the old one's permissions, or those a new file gets.
  struct stat old {};
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (!err && ::fchmod(fd, mode) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(name.data(), path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(name.data());
    throw EMorvane("cannot write " + path + ": " + std::strerror(err));
  }
}

std::string Utf16LeWithBom(std::string_view utf8) {
  std::u16string u = Utf8ToUtf16(utf8);
  std::string out("\xFF\xFE", 2);
  out.append(reinterpret_cast<const char*>(u.data()), u.size() * 2);
  return out;
}

}  // namespace skein
