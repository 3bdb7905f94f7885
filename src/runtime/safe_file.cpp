#include "runtime/safe_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "runtime/errors.h"
#include "runtime/text.h"

namespace skein {

namespace {

// The umask as /proc reports it; where it cannot, by setting it and putting
// it back, which is safe only while one thread runs: this runs during the
// program's static initialisation, before main.
mode_t ReadUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), 0, 8));
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

const mode_t g_umask = ReadUmask();

// Six random letters and digits.
std::string RandomSuffix() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
    throw EStreamError(std::string("no random bytes for a file name: ") + std::strerror(errno));
  std::string s;
  for (unsigned char b : bytes) s += kChars[b % (sizeof kChars - 1)];
  return s;
}

}  // namespace

mode_t ProcessUmask() {
  return g_umask;
}

TNewFile::TNewFile(const std::string& target, int mode) : target_(target), mode_(mode) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw EStreamError("cannot write " + target + ": it is a folder");
  const std::string dir =
      ExtractFileDir(target).empty() ? std::string(".") : ExtractFileDir(target);
  const std::string stem = dir + "/." + ExtractFileName(target) + ".";
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = stem + RandomSuffix();
    fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST)
      throw EStreamError("cannot write " + target + ": " + std::strerror(errno));
  }
  if (fd_ < 0) throw EStreamError("cannot write " + target + ": no free temporary name");
}

TNewFile::~TNewFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void TNewFile::Fail(int err) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  committed_ = true;  // nothing left to remove
  throw EStreamError("cannot write " + target_ + ": " + std::strerror(err));
}

void TNewFile::Commit() {
  if (committed_ || fd_ < 0) throw EStreamError("cannot write " + target_ + ": the file is closed");
  if (::fsync(fd_) != 0) Fail(errno);
  mode_t mode = 0666 & ~g_umask;
  struct stat old {};
  if (mode_ != kUsualMode)
    mode = static_cast<mode_t>(mode_);
  else if (::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_uid == ::geteuid())
    mode = old.st_mode & 07777;
  if (::fchmod(fd_, mode) != 0) Fail(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  committed_ = true;
}

void TSafeFileWriter::Write(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t k = ::write(file_.Fd(), p, left);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0)
      throw EStreamError("cannot write " + file_.Target() + ": " +
                         std::strerror(k < 0 ? errno : ENOSPC));
    p += k;
    left -= static_cast<size_t>(k);
  }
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
