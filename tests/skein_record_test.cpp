// The skein record's one writer and one reader: every way the system reads a
// record (from a stream, through a map, through a block reader, forward
// through a file in blocks, from bytes at hand) gives the same verdict on the
// same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/block_reader.h"
#include "runtime/mapped_file.h"
#include "runtime/stream.h"
#include "skein/base_pairs_store.h"
#include "skein/skein_record.h"
#include "skein/skein_record_reader.h"
#include "test_util.h"

using namespace skein;
using namespace skein::test;

namespace {

// Lays the values end to end in the machine's own byte order, so {sig, 7, 100, 0} becomes 16
// bytes.
std::vector<uint8_t> Ints(const std::vector<int32_t>& v) {
  std::vector<uint8_t> b(4 * v.size());
  // An empty vector's data() may be null, and memcpy must not be given a null pointer even for
  // zero bytes.
  if (!v.empty()) std::memcpy(b.data(), v.data(), b.size());
  return b;
}

struct RecordCase {
  const char* name;
  std::vector<uint8_t> bytes;  // the record at offset 0, then whatever follows
  TSkeinRecordFault fault;
};

std::vector<RecordCase> Cases() {
  const int32_t sig = kSkeinSignature;
  // Takes the bytes by value, so the shortening works on a copy.
  auto cut = [](std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
  };
  // A record is a 16-byte head (signature, word, place, count) and then count words of 4 bytes.
  // Count 3 with two words present needs 28 bytes but has 24, hence cut_short. Count 0x7FFFFFFF
  // needs 8589934604 bytes, a size that 32-bit arithmetic would wrap. The end mark case has a
  // wrong signature and a negative count; expecting the signature fault fixes which check comes
  // first.
  return {
      {"two paired words", Ints({sig, 7, 100, 2, 8, 9}), TSkeinRecordFault::none},
      {"followed by more bytes", Ints({sig, 7, 100, 1, 8, sig, 1}), TSkeinRecordFault::none},
      {"no paired word", Ints({sig, 7, 100, 0}), TSkeinRecordFault::none},
      {"empty", {}, TSkeinRecordFault::cut_short},
      {"head cut short", cut(Ints({sig, 7, 100, 0}), 15), TSkeinRecordFault::cut_short},
      {"last word cut short", cut(Ints({sig, 7, 100, 2, 8, 9}), 23), TSkeinRecordFault::cut_short},
      {"count past the end", Ints({sig, 7, 100, 3, 8, 9}), TSkeinRecordFault::cut_short},
      {"huge count", Ints({sig, 7, 100, 0x7FFFFFFF, 8}), TSkeinRecordFault::cut_short},
      {"negative count", Ints({sig, 7, 100, -1, 8}), TSkeinRecordFault::count},
      {"pair record signature", Ints({0xFEDC, 7, 100, 1, 8}), TSkeinRecordFault::signature},
      {"end mark", Ints({-1, -1, -1, -1, -1, -1, -1}), TSkeinRecordFault::signature},
  };
}

// The record as each reader gives it, or nothing.
struct Read {
  bool ok = false;
  uint32_t word = 0;
  int32_t place = 0;
  std::vector<uint32_t> words;
  // Compares all four fields, so two failed reads are equal only while the other three keep their
  // defaults.
  bool operator==(const Read&) const = default;
};

// Copies the words out of the view for comparison. After a failed read it leaves the view's fields
// alone, so whatever a reader left there cannot affect the result.
Read FromView(bool ok, const TSkeinRecordView& r) {
  Read out;
  out.ok = ok;
  if (!ok) return out;
  out.word = r.word;
  out.place = r.place;
  for (int32_t k = 0; k < r.count; ++k) out.words.push_back(r.Word(k));
  return out;
}

}  // namespace

// The decode from memory is checked against the table first, then serves as the yardstick for the
// other readers.
TEST(SkeinRecord, EveryReaderGivesTheSameVerdict) {
  TempDir dir;
  for (const RecordCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TSkeinRecordView v;
    const TSkeinRecordFault fault =
        DecodeSkeinRecord(c.bytes.data(), static_cast<int64_t>(c.bytes.size()), v);
    EXPECT_EQ(fault, c.fault);
    const Read decoded = FromView(fault == TSkeinRecordFault::none, v);

    TMemoryStream mem(c.bytes);
    TPlaceAndLongintList rec;
    Read streamed;
    streamed.ok = rec.ReadFromStream(mem);
    if (streamed.ok) {
      streamed.word = rec.data.wordnumber;
      streamed.place = rec.data.place_in_main_index;
      for (int32_t q : rec.data.PairedWords.Values())
        streamed.words.push_back(static_cast<uint32_t>(q));
    }
    EXPECT_EQ(streamed, decoded);

    // A file holding a pad byte, then the record: read at offset 1.
    const std::string file = dir / "records";
    // The pad byte puts the record's integers at offsets 1, 5, 9 and so on, so a reader cannot
    // count on aligned data. For the empty case the file is one byte long and the record would
    // start exactly at its end.
    std::string bytes(1, '\0');
    bytes.append(c.bytes.begin(), c.bytes.end());
    WriteFile(file, bytes);
    const int64_t size = static_cast<int64_t>(bytes.size());
    if (size > 0) {
      TMappedFile map(file, size);
      TSkeinRecordView m;
      const bool ok = SkeinRecordAt(map, 1, m);
      EXPECT_EQ(FromView(ok, m), decoded);
    }
    // With blocks of 4 bytes even the 16-byte head has to be pieced together from several; 65536
    // bytes hold any of these files whole.
    for (size_t block : {size_t{4}, size_t{1} << 16}) {
      TBlockReader reader(file, size, block);
      TSkeinRecordView b;
      std::vector<uint32_t> words;
      const bool ok = SkeinRecordFrom(reader, 1, b, words);
      EXPECT_EQ(FromView(ok, b), decoded) << "blocks of " << block;

      TFileStream stream(file, fmOpenReadShared);
      TSkeinRecordReader records(stream, 1, size, block);
      TSkeinRecordView n;
      const TSkeinRecordFault f = records.Next(n);
      EXPECT_EQ(f, c.fault) << "blocks of " << block;
      EXPECT_EQ(FromView(f == TSkeinRecordFault::none, n), decoded) << "blocks of " << block;
      // A good record moves the position just past itself: with two paired words, 1 + 24 = 25.
      // After a fault it stays at 1.
      EXPECT_EQ(records.Position(), 1 + (decoded.ok ? n.Size() : 0));
    }
  }
}

// Writes the same record through AppendSkeinRecord and through SaveToStream, and expects identical
// bytes from both.
TEST(SkeinRecord, WriterAndStreamFormAgree) {
  const int32_t paired[] = {8, 9, 12};
  std::vector<uint8_t> appended;
  AppendSkeinRecord(appended, 7, 100, paired, 3);
  EXPECT_EQ(appended, Ints({kSkeinSignature, 7, 100, 3, 8, 9, 12}));

  TPlaceAndLongintList rec;
  rec.data.wordnumber = 7;
  rec.data.place_in_main_index = 100;
  for (int32_t q : paired) rec.data.PairedWords.AddOne(q);
  TMemoryStream mem;
  ASSERT_TRUE(rec.SaveToStream(mem));
  EXPECT_EQ(mem.Bytes(), appended);

  TSkeinRecordView v;
  // Stops the test on a fault, since the size checked next means something only for a decoded
  // record.
  ASSERT_EQ(DecodeSkeinRecord(appended.data(), static_cast<int64_t>(appended.size()), v),
            TSkeinRecordFault::none);
  EXPECT_EQ(v.Size(), static_cast<int64_t>(appended.size()));
}
