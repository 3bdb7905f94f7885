// Writing a file so that an existing one is never lost: the bytes go to a
// temporary file in the same folder, which replaces the old file only once
// it is complete (flushed and synced). A failure removes the temporary file,
// leaves the old file as it was, and raises EMorvane naming the file.
#pragma once

#include <string>
#include <string_view>

namespace skein {

// The same for a file written a piece at a time: the temporary file is made
// at once; Commit puts it in place of the old file. A failure (raising
// EMorvane naming the file), or the writer's end without Commit, removes
// the temporary file and leaves the old file as it was.
class TSafeFileWriter {
 public:
  explicit TSafeFileWriter(const std::string& path);
  ~TSafeFileWriter();
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  void Write(std::string_view bytes);
  void Commit();

 private:
  [[noreturn]] void Fail(int err);
  std::string path_, temp_;
  int fd_ = -1;
  bool committed_ = false;
};

void WriteFileSafely(const std::string& path, std::string_view bytes);

// UTF-16 little-endian text with a byte-order mark, from UTF-8 text whose
// lines already end in CR LF.
std::string Utf16LeWithBom(std::string_view utf8);

}  // namespace skein
