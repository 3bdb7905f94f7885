#include "runtime/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "runtime/errors.h"
#include "runtime/text.h"

namespace skein {

void CheckPrivateFolder(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    throw EMorvane("cannot use the folder " + folder + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) throw EMorvane("not a folder: " + folder);
  if (st.st_uid != ::geteuid())
    throw EMorvane("the folder " + folder +
                   " belongs to another user; files are not written there");
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    throw EMorvane("the folder " + folder +
                   " may be written to by other users; files are not written there (make it "
                   "private: chmod go-w)");
}

void WritePrivateFile(const std::string& path, std::string_view bytes) {
  const std::string dir = ExtractFileDir(path).empty() ? std::string(".") : ExtractFileDir(path);
  CheckPrivateFolder(dir);
  const std::string tmpl = dir + "/." + ExtractFileName(path) + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  // mkstemp creates the file with O_CREAT | O_EXCL and mode 0600.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw EMorvane("cannot write " + path + ": " + std::strerror(errno));
  const char* p = bytes.data();
  size_t left = bytes.size();
  int err = 0;
  while (left > 0) {
    const ssize_t k = ::write(fd, p, left);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      err = k < 0 ? errno : ENOSPC;
      break;
    }
    p += k;
    left -= static_cast<size_t>(k);
  }
  if (!err && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) err = errno;
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(name.data(), path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(name.data());
    throw EMorvane("cannot write " + path + ": " + std::strerror(err));
  }
}

}  // namespace skein
