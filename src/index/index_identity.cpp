#include "index/index_identity.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "runtime/errors.h"
#include "runtime/file_open.h"
#include "runtime/text.h"

namespace skein {

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr int64_t kPiece = 64 * 1024;

void Mix(uint64_t& h, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= kFnvPrime;
  }
}

class TFile {
 public:
  explicit TFile(const std::string& name) : name_(name), fd_(OpenRegularFileForReading(name)) {}
  ~TFile() { ::close(fd_); }
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  int64_t Size() const {
    const off_t n = ::lseek(fd_, 0, SEEK_END);
    if (n < 0) throw EStreamError("cannot read " + name_);
    return n;
  }
  void Read(int64_t at, std::vector<uint8_t>& buf) const {
    size_t done = 0;
    while (done < buf.size()) {
      const ssize_t got = ::pread(fd_, buf.data() + done, buf.size() - done,
                                  static_cast<off_t>(at + static_cast<int64_t>(done)));
      if (got <= 0) throw EStreamError("cannot read " + name_);
      done += static_cast<size_t>(got);
    }
  }

 private:
  std::string name_;
  int fd_;
};

void MixSize(uint64_t& h, int64_t size) {
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(static_cast<uint64_t>(size) >> (8 * i));
  Mix(h, b, 8);
}

void MixEnds(uint64_t& h, const TFile& f, int64_t size) {
  std::vector<uint8_t> buf;
  if (size <= 2 * kPiece) {
    buf.resize(static_cast<size_t>(size));
    f.Read(0, buf);
    Mix(h, buf.data(), buf.size());
    return;
  }
  buf.resize(static_cast<size_t>(kPiece));
  f.Read(0, buf);
  Mix(h, buf.data(), buf.size());
  f.Read(size - kPiece, buf);
  Mix(h, buf.data(), buf.size());
}

}  // namespace

uint64_t IndexIdentity(const std::string& tokens_name) {
  const TFile tokens(tokens_name);
  const TFile types(ChangeFileExt(tokens_name, ".types"));
  const int64_t tokens_size = tokens.Size(), types_size = types.Size();
  uint64_t h = kFnvOffset;
  MixSize(h, tokens_size);
  MixSize(h, types_size);
  MixEnds(h, tokens, tokens_size);
  MixEnds(h, types, types_size);
  return h;
}

}  // namespace skein
