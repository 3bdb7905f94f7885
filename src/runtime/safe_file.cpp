#include "runtime/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/text.h"

namespace skein {

TSafeFileWriter::TSafeFileWriter(const std::string& path) : path_(path) {
  std::string dir = ExtractFileDir(path);
  temp_ = (dir.empty() ? std::string(".") : dir) + "/." + ExtractFileName(path) + ".partXXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) throw EMorvane("cannot write " + path + ": " + std::strerror(errno));
}

TSafeFileWriter::~TSafeFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void TSafeFileWriter::Fail(int err) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  committed_ = true;  // nothing left to remove
  throw EMorvane("cannot write " + path_ + ": " + std::strerror(err));
}

void TSafeFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) throw EMorvane("cannot write " + path_ + ": the file is closed");
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t k = ::write(fd_, p, left);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) Fail(k < 0 ? errno : ENOSPC);
    p += k;
    left -= static_cast<size_t>(k);
  }
}

void TSafeFileWriter::Commit() {
  if (fd_ < 0) throw EMorvane("cannot write " + path_ + ": the file is closed");
  if (::fsync(fd_) != 0) Fail(errno);
  // The new file takes the old one's permissions, or those a new file gets.
  struct stat old {};
  mode_t mode;
  if (::stat(path_.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd_, mode) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno);
  committed_ = true;
}

void WriteFileSafely(const std::string& path, std::string_view bytes) {
  TSafeFileWriter file(path);
  file.Write(bytes);
  file.Commit();
}

std::string Utf16LeWithBom(std::string_view utf8) {
  std::u16string u = Utf8ToUtf16(utf8);
  std::string out("\xFF\xFE", 2);
  out.append(reinterpret_cast<const char*>(u.data()), u.size() * 2);
  return out;
}

}  // namespace skein
