// Writing a file: every file the program writes goes through TNewFile.
//
// The bytes go to a new file beside the target: a random name
// ".<name>.XXXXXX" in the target's folder, made with
// O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC and mode 0600, so that no file
// or link that anyone planted under any name is ever opened. Commit syncs
// it, gives it its permissions and renames it over the target, which
// replaces whatever had that name (a file, a FIFO, or a symbolic link, which
// is not followed); a reader never sees a half-written file. Until then the
// old file stays as it was; a writer that ends without Commit removes the
// new file. A target that is a folder is refused at once. Failures raise
// EStreamError naming the target.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace skein {

// The umask of the process, read once at start-up (changing it to read it
// would race with other threads making files).
mode_t ProcessUmask();

class TNewFile {
 public:
  // The permissions the file gets at Commit: those of the file it replaces
  // when that is a regular file of this user, else 0666 less the umask.
  static constexpr int kUsualMode = -1;

  explicit TNewFile(const std::string& target, int mode = kUsualMode);
  ~TNewFile();
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;

  // Open read-write on the new file; it stays open (and valid) after Commit.
  int Fd() const { return fd_; }
  const std::string& Target() const { return target_; }
  bool Committed() const { return committed_; }

  void Commit();

 private:
  [[noreturn]] void Fail(int err);
  std::string target_, temp_;
  int mode_;
  int fd_ = -1;
  bool committed_ = false;
};

// A file written a piece at a time through TNewFile.
class TSafeFileWriter {
 public:
  explicit TSafeFileWriter(const std::string& path, int mode = TNewFile::kUsualMode)
      : file_(path, mode) {}

  void Write(std::string_view bytes);
  void Commit() { file_.Commit(); }

 private:
  TNewFile file_;
};

void WriteFileSafely(const std::string& path, std::string_view bytes);

// UTF-16 little-endian text with a byte-order mark, from UTF-8 text whose
// lines already end in CR LF.
std::string Utf16LeWithBom(std::string_view utf8);

}  // namespace skein
