#include "index/text_encoding_choice.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "runtime/stream.h"
#include "runtime/text.h"
#include "runtime/text_encodings.h"
#include "runtime/yield.h"

namespace skein {

namespace {

constexpr int64_t kPieceBytes = 1 << 20;
constexpr int64_t kMaxFileSize = 0x7FFFFFFF;
constexpr size_t kSampleBytes = 1024;   // the most the detector is shown
constexpr int64_t kSampleContext = 16;  // bytes on each side of a byte of 0x80 or more

struct TMatch {
  std::string name;  // standard name
  int32_t confidence;
};

// ICU's converter behind a name ("" when there is none).
std::string ConverterOf(const std::string& name) {
  UErrorCode st = U_ZERO_ERROR;
  UConverter* c = ucnv_open(name.c_str(), &st);
  if (U_FAILURE(st)) return "";
  std::string internal = ucnv_getName(c, &st);
  ucnv_close(c);
  return U_SUCCESS(st) ? internal : "";
}

// The detector's name for the other standard encoding of a Windows code
// page's script (its ISO 8859 part; GB18030 and EUC-KR for the Chinese and
// Korean code pages), and whether that name is taken in place of the code
// page.
struct TSibling {
  uint16_t codepage;
  const char* detected;
  bool take_detected;
};
constexpr TSibling kSiblings[] = {
    {1250, "ISO-8859-2", true},   {1252, "ISO-8859-1", false}, {1253, "ISO-8859-7", false},
    {1254, "ISO-8859-9", false},  {1255, "ISO-8859-8", false}, {1255, "ISO-8859-8-I", false},
    {1257, "ISO-8859-13", false}, {936, "GB18030", false},     {949, "EUC-KR", false},
};

// 0: the match is not of the code page; 1: it is; 2: it is, and the
// detector's name is to be taken.
int OfCodePage(const TMatch& m, uint16_t codepage, const std::string& cp_converter) {
  for (const auto& s : kSiblings)
    if (s.codepage == codepage && ucnv_compareNames(m.name.c_str(), s.detected) == 0)
      return s.take_detected ? 2 : 1;
  return ConverterOf(m.name) == cp_converter ? 1 : 0;
}

// Whether two encodings read the bytes as the same text.
bool ReadAlike(const std::vector<uint8_t>& bytes, const std::string& a, const std::string& b) {
  const char* s = reinterpret_cast<const char*>(bytes.data());
  const int32_t n = static_cast<int32_t>(bytes.size());
  return icu::UnicodeString(s, n, a.c_str()) == icu::UnicodeString(s, n, b.c_str());
}

// The detector's matches that can be code pages of 8-bit text, best first.
std::vector<TMatch> DetectorMatches(const std::vector<uint8_t>& sample) {
  std::vector<TMatch> out;
  UErrorCode st = U_ZERO_ERROR;
  UCharsetDetector* d = ucsdet_open(&st);
  if (U_FAILURE(st)) return out;
  ucsdet_setText(d, reinterpret_cast<const char*>(sample.data()),
                 static_cast<int32_t>(sample.size()), &st);
  int32_t n = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(d, &n, &st);
  for (int32_t i = 0; U_SUCCESS(st) && i < n; ++i) {
    UErrorCode e = U_ZERO_ERROR;
    const char* name = ucsdet_getName(matches[i], &e);
    int32_t confidence = ucsdet_getConfidence(matches[i], &e);
    if (U_FAILURE(e) || name == nullptr) continue;
    // The Unicode forms were ruled out before; IBM420/424 are EBCDIC.
    if (std::strncmp(name, "UTF-", 4) == 0 || std::strncmp(name, "IBM42", 5) == 0) continue;
    std::string standard = StandardEncodingName(name);
    if (!standard.empty()) out.push_back({standard, confidence});
  }
  ucsdet_close(d);
  return out;
}

// Reads the whole file in the encoding: "" when it can, else the fault.
std::string ReadThrough(const std::string& filename, const TTextEncoding& encoding, bool& stopped) {
  try {
    TTextFileReader reader(filename, encoding);
    TDecodedText scratch;
    while (reader.ReadPiece(scratch)) {
      scratch.Clear();
      MyYieldProcess();
      if (CurrentStop().Level() >= 2) {
        stopped = true;
        return "";
      }
    }
    return "";
  } catch (const EMorvane& e) {
    return e.what();
  }
}

// Length of the well-formed UTF-8 at the start of s; a sequence cut by the
// end waits unless at_end. Sets ok to false at an ill-formed sequence.
size_t Utf8Prefix(const uint8_t* s, size_t n, bool at_end, bool& ok) {
  size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    if (!at_end && n - i < 4 && i + 1 + U8_COUNT_TRAIL_BYTES(s[i]) > n) break;
    int32_t k = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(s, k, static_cast<int32_t>(n), c);
    if (c < 0) {
      ok = false;
      return n;
    }
    i = static_cast<size_t>(k);
  }
  return i;
}

// The bytes-only part of detection: NUL, UTF-8 and the detector's sample.
struct TScan {
  int64_t nul_at = -1;
  bool utf8 = true;
  std::vector<uint8_t> sample;
  int64_t sampled_to = 0;  // file position where the last window of the sample ends
  bool stopped = false;
};

// Adds to the sample the bytes around each byte of 0x80 or more in a piece
// that starts at file position `pos`: only those bytes tell code pages apart,
// and the detector takes about a microsecond a byte. Windows that do not
// touch are kept apart by a line break.
void AddToSample(TScan& r, const uint8_t* p, size_t n, int64_t pos) {
  size_t i = 0;
  while (i < n && r.sample.size() < kSampleBytes) {
    if (p[i] < 0x80 || pos + static_cast<int64_t>(i) < r.sampled_to) {
      ++i;
      continue;
    }
    const int64_t from =
        std::max({pos, r.sampled_to, pos + static_cast<int64_t>(i) - kSampleContext});
    const int64_t to =
        std::min(pos + static_cast<int64_t>(n), pos + static_cast<int64_t>(i) + kSampleContext);
    if (from > r.sampled_to && !r.sample.empty()) r.sample.push_back('\n');
    r.sample.insert(r.sample.end(), p + (from - pos), p + (to - pos));
    r.sampled_to = to;
    i = static_cast<size_t>(to - pos);
  }
  if (r.sample.size() > kSampleBytes) r.sample.resize(kSampleBytes);
}

TScan Scan(TFileStream& f, int64_t size) {
  TScan r;
  std::vector<uint8_t> buf;  // a UTF-8 sequence cut by the last piece, then the piece
  int64_t pos = 0;
  while (pos < size) {
    const size_t keep = buf.size();
    const int64_t want = std::min(kPieceBytes, size - pos);
    buf.resize(keep + static_cast<size_t>(want));
    if (f.ReadAt(pos, buf.data() + keep, want) != want)
      throw EStreamError("cannot read " + f.FileName());
    AddToSample(r, buf.data() + keep, static_cast<size_t>(want), pos);
    const void* z = std::memchr(buf.data() + keep, 0, static_cast<size_t>(want));
    if (z) {
      r.nul_at = pos + (static_cast<const uint8_t*>(z) - (buf.data() + keep));
      return r;
    }
    pos += want;
    size_t done = buf.size();
    if (r.utf8) done = Utf8Prefix(buf.data(), buf.size(), pos >= size, r.utf8);
    buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(done));
    MyYieldProcess();
    if (CurrentStop().Level() >= 2) {
      r.stopped = true;
      return r;
    }
  }
  return r;
}

}  // namespace

TTextExamination ExamineTextFile(const std::string& filename, const TEncodingRequest& request) {
  TTextExamination ex;
  TScan scan;
  try {
    TFileStream f(filename, fmOpenReadShared);
    const int64_t size = f.Size();
    if (size >= kMaxFileSize) {
      ex.fault = filename + ": not a text file: is 2 GiB or larger";
      return ex;
    }
    uint8_t b[4] = {1, 1, 1, 1};
    const int64_t got = f.ReadAt(0, b, 4);
    auto starts = [&](std::initializer_list<uint8_t> mark) {
      return got >= static_cast<int64_t>(mark.size()) &&
             std::equal(mark.begin(), mark.end(), std::begin(b));
    };
    if (starts({0xFF, 0xFE, 0x00, 0x00}))
      ex.encoding = {"UTF-32LE", 4};
    else if (starts({0x00, 0x00, 0xFE, 0xFF}))
      ex.encoding = {"UTF-32BE", 4};
    else if (starts({0xFF, 0xFE}))
      ex.encoding = {"UTF-16LE", 2};
    else if (starts({0xFE, 0xFF}))
      ex.encoding = {"UTF-16BE", 2};
    else if (starts({0xEF, 0xBB, 0xBF}))
      ex.encoding = {"UTF-8", 3};
    else if (!request.forced.empty())
      ex.encoding = {request.forced, 0};
    if (ex.encoding.bom > 0 || !request.forced.empty()) {
      ex.fault = ReadThrough(filename, ex.encoding, ex.stopped);
      return ex;
    }
    scan = Scan(f, size);
  } catch (const EMorvane& e) {
    ex.fault = e.what();
    return ex;
  }
  if (scan.stopped) {
    ex.stopped = true;
    return ex;
  }
  if (scan.nul_at >= 0) {
    ex.fault =
        filename + ": not a text file: NUL character (byte " + std::to_string(scan.nul_at) + ")";
    return ex;
  }
  if (scan.utf8) {
    ex.encoding = {"UTF-8", 0};
    return ex;
  }

  std::string language = StandardEncodingName(CodePageConverterName(request.codepage));
  if (language.empty()) language = "windows-1252";
  const std::string language_converter = ConverterOf(language);
  const std::vector<TMatch> matches = DetectorMatches(scan.sample);
  std::string first = language;
  int32_t best_of_language = 0;
  for (const auto& m : matches)
    if (OfCodePage(m, request.codepage, language_converter) > 0)
      best_of_language = std::max(best_of_language, m.confidence);
  if (!matches.empty()) {
    const TMatch& top = matches.front();
    int of_language = OfCodePage(top, request.codepage, language_converter);
    bool take = of_language == 2 || (of_language == 0 && top.confidence >= kDetectorTrusted &&
                                     top.confidence >= best_of_language + kDetectorLead);
    if (take && !ReadAlike(scan.sample, top.name, language)) first = top.name;
  }
  std::vector<std::string> order = {first};
  if (language != first) order.push_back(language);
  for (const auto& m : matches)
    if (m.confidence >= kDetectorFallback &&
        std::find(order.begin(), order.end(), m.name) == order.end())
      order.push_back(m.name);

  std::string first_fault;
  for (const auto& name : order) {
    TTextEncoding e{name, 0, true};
    std::string fault = ReadThrough(filename, e, ex.stopped);
    if (ex.stopped) return ex;
    if (fault.empty()) {
      ex.encoding = e;
      return ex;
    }
    if (first_fault.empty()) first_fault = fault;
  }
  ex.fault = first_fault;
  return ex;
}

}  // namespace skein
