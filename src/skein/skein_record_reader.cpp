#include "skein/skein_record_reader.h"

#include <algorithm>

namespace skein {

TSkeinRecordReader::TSkeinRecordReader(TFileStream& file, int64_t from, int64_t end, size_t block)
    : file_(file), pos_(from), end_(end), buffer_(block), buffer_at_(from) {}

int64_t TSkeinRecordReader::Fill(int64_t need) {
  const int64_t have = buffer_at_ + buffer_bytes_ - pos_;
  if (have >= need) return have;
  const int64_t want = std::min(std::max(need, static_cast<int64_t>(buffer_.size())), end_ - pos_);
  if (want <= 0) return 0;
  if (static_cast<size_t>(want) > buffer_.size()) buffer_.resize(static_cast<size_t>(want));
  buffer_at_ = pos_;
  buffer_bytes_ = std::max<int64_t>(0, file_.ReadAt(pos_, buffer_.data(), want));
  return buffer_bytes_;
}

TSkeinRecordFault TSkeinRecordReader::Next(TSkeinRecordView& r) {
  // The head must be at hand, and the record must lie before the end.
  if (pos_ < 0 || Fill(kSkeinRecordHeadSize) < kSkeinRecordHeadSize)
    return TSkeinRecordFault::cut_short;
  TSkeinRecordFault f = DecodeSkeinRecordHead(buffer_.data() + (pos_ - buffer_at_), end_ - pos_, r);
  if (f != TSkeinRecordFault::none) return f;
  if (Fill(r.Size()) < r.Size()) return TSkeinRecordFault::cut_short;
  r.words = buffer_.data() + (pos_ - buffer_at_) + kSkeinRecordHeadSize;
  pos_ += r.Size();
  return TSkeinRecordFault::none;
}

}  // namespace skein
