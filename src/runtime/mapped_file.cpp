#include "runtime/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/file_open.h"

namespace skein {

TMappedFile::TMappedFile(const std::string& filename, int64_t length) {
  if (length <= 0) return;
  int fd = OpenRegularFileForReading(filename);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < length) {
    ::close(fd);
    throw EStreamError("cannot map " + filename + ": the file is shorter than expected");
  }
  void* p = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) throw EStreamError("cannot map " + filename + ": " + std::strerror(errno));
  ::madvise(p, static_cast<size_t>(length), MADV_WILLNEED);
  data_ = static_cast<const uint8_t*>(p);
  length_ = length;
}

TMappedFile::~TMappedFile() {
  if (data_) ::munmap(const_cast<uint8_t*>(data_), static_cast<size_t>(length_));
}

}  // namespace skein
