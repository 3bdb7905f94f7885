#include "runtime/word_list.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>

#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

namespace {

const char* const kKindNames[kListKinds] = {"lemma", "match", "stop", "relation"};

// One line of the file as code points; `problem` is set when the line could
// not be decoded.
struct TLine {
  int32_t number = 0;
  std::u32string text;
  std::string problem;
};

std::string Utf8Of(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    char buf[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, c);
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

bool IsBlank(char32_t c) {
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

std::u32string TrimBlanks(std::u32string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::u32string(s.substr(b, e - b));
}

bool HasBlank(std::u32string_view s) {
  return std::any_of(s.begin(), s.end(), IsBlank);
}

// Splits decoded code points into lines and hands each to `on_line`.
// `next` answers the next code point (or -1 at the end, or -2 with `what`
// set for a fault that spoils the rest of the line).
template <typename Next>
void SplitLines(Next next, const std::function<void(const TLine&)>& on_line) {
  TLine cur;
  cur.number = 1;
  bool spoilt = false;
  bool after_cr = false;
  for (;;) {
    std::string what;
    int64_t c = next(what);
    if (c == -1) break;
    if (after_cr && c == '\n') {  // the LF of a CR LF pair
      after_cr = false;
      continue;
    }
    after_cr = false;
    if (c == '\n' || c == '\r') {
      after_cr = c == '\r';
      on_line(cur);
      const int32_t number = cur.number + 1;
      cur = TLine();
      cur.number = number;
      spoilt = false;
      continue;
    }
    if (spoilt) continue;
    if (c == -2 || c == 0) {
      cur.problem =
          c == 0 ? std::string("a NUL character (a UTF-16 file needs its byte-order mark)") : what;
      spoilt = true;
      continue;
    }
    // One character past the limit is enough to tell that a line is too long.
    if (cur.text.size() <= static_cast<size_t>(kMaxLineChars))
      cur.text.push_back(static_cast<char32_t>(c));
  }
  if (!cur.text.empty() || !cur.problem.empty()) on_line(cur);
}

// Decodes the file's bytes line by line.
void DecodeLines(const std::string& bytes, const std::function<void(const TLine&)>& on_line) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  const bool le = n >= 2 && s[0] == 0xFF && s[1] == 0xFE;
  const bool be = n >= 2 && s[0] == 0xFE && s[1] == 0xFF;
  if (le || be) {
    size_t i = 2;
    auto unit = [&](size_t k) -> char16_t {
      return be ? static_cast<char16_t>(s[k] << 8 | s[k + 1])
                : static_cast<char16_t>(s[k + 1] << 8 | s[k]);
    };
    SplitLines(
        [&](std::string& what) -> int64_t {
          if (i >= n) return -1;
          if (i + 1 >= n) {
            i = n;
            what = "an odd number of bytes in a UTF-16 file";
            return -2;
          }
          char16_t u = unit(i);
          i += 2;
          if (U16_IS_LEAD(u) && i + 1 < n && U16_IS_TRAIL(unit(i))) {
            char16_t t = unit(i);
            i += 2;
            return U16_GET_SUPPLEMENTARY(u, t);
          }
          if (U16_IS_SURROGATE(u)) {
            what = "an unpaired UTF-16 surrogate";
            return -2;
          }
          return u;
        },
        on_line);
    return;
  }
  size_t i = n >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF ? 3 : 0;
  size_t line_start = i;
  SplitLines(
      [&](std::string& what) -> int64_t {
        if (i >= n) return -1;
        if (s[i] == '\n' || s[i] == '\r') {
          line_start = i + 1;
          return s[i++];
        }
        const size_t start = i;
        UChar32 c;
        int32_t k = static_cast<int32_t>(i);
        U8_NEXT(s, k, static_cast<int32_t>(n), c);
        i = static_cast<size_t>(k);
        if (c < 0) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "0x%02X", s[start]);
          what = std::string("bytes that are not UTF-8 (") + hex + " at byte " +
                 std::to_string(start - line_start + 1) + " of the line)";
          return -2;
        }
        return c;
      },
      on_line);
}

std::string ReadBytes(const std::string& filename) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(filename, ec))
    throw EWordListFile(filename + ": no such file", {filename + ": no such file"});
  if (!fs::is_regular_file(filename, ec))
    throw EWordListFile(filename + ": not a file", {filename + ": not a file"});
  const auto size = fs::file_size(filename, ec);
  if (!ec && static_cast<int64_t>(size) > kMaxListFileBytes) {
    std::string m = filename + ": larger than " + std::to_string(kMaxListFileBytes >> 20) +
                    " MiB; a word list must be smaller";
    throw EWordListFile(m, {m});
  }
  std::ifstream in(filename, std::ios::binary);
  std::string bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (!in && !in.eof()) {
    std::string m = filename + ": cannot be read: " + std::strerror(errno);
    throw EWordListFile(m, {m});
  }
  if (static_cast<int64_t>(bytes.size()) > kMaxListFileBytes) {
    std::string m = filename + ": larger than " + std::to_string(kMaxListFileBytes >> 20) + " MiB";
    throw EWordListFile(m, {m});
  }
  return bytes;
}

// Parses one non-blank, non-comment line; answers the problem or "".
std::string ParseEntry(std::u32string_view text, TListKind kind, TWordListEntry& entry) {
  const size_t arrow = text.find(U"->");
  std::u32string head = TrimBlanks(text.substr(0, arrow));
  if (arrow != std::u32string_view::npos) {
    if (kind != lk_lemma) return "\"->\" belongs to lemma lists only; one word per line here";
    std::u32string_view rest = text.substr(arrow + 2);
    if (rest.find(U"->") != std::u32string_view::npos) return "more than one \"->\"";
    if (head.empty()) return "no head word before \"->\"";
    if (TrimBlanks(rest).empty()) return "no forms after \"->\"";
    std::vector<std::string> keys;
    size_t from = 0;
    for (;;) {
      const size_t comma = rest.find(U',', from);
      std::u32string form = TrimBlanks(rest.substr(from, comma - from));
      if (form.empty()) return "an empty form (two commas together, or a comma at an end)";
      if (HasBlank(form)) return "a form of more than one word: \"" + Utf8Of(form) + "\"";
      std::string utf8 = Utf8Of(form);
      std::string key = LowerCase(utf8);
      if (std::find(keys.begin(), keys.end(), key) != keys.end())
        return "the form \"" + utf8 + "\" is given twice";
      keys.push_back(std::move(key));
      entry.forms.push_back(std::move(utf8));
      if (comma == std::u32string_view::npos) break;
      from = comma + 1;
    }
  }
  if (head.find(U',') != std::u32string::npos)
    return kind == lk_lemma ? "a comma before \"->\": the forms of a lemma follow \"->\""
                            : "a comma: one word per line";
  if (HasBlank(head)) return "more than one word: one word per line";
  entry.word = Utf8Of(head);
  return {};
}

[[noreturn]] void Refuse(const std::vector<std::string>& problems) {
  std::string message;
  for (size_t i = 0; i < problems.size() && i < kMaxReportedProblems; ++i) {
    if (i) message += "\n";
    message += problems[i];
  }
  if (problems.size() > kMaxReportedProblems)
    message +=
        "\n... and " + std::to_string(problems.size() - kMaxReportedProblems) + " more bad lines";
  throw EWordListFile(message, problems);
}

}  // namespace

const char* ListKindName(TListKind kind) {
  return kKindNames[static_cast<int>(kind)];
}

std::optional<TListKind> ListKindFromName(const std::string& name) {
  for (int k = 0; k < kListKinds; ++k)
    if (name == kKindNames[k]) return static_cast<TListKind>(k);
  return std::nullopt;
}

TListFile ReadWordListFile(const std::string& filename, TListKind kind, uint32_t lcid,
                           const std::function<void(int32_t)>& on_count) {
  TListFile list;
  list.kind = kind;
  list.filename = filename;
  std::vector<std::string> problems;
  std::map<std::string, int32_t> first_line;  // entry, letter case ignored -> line
  DecodeLines(ReadBytes(filename), [&](const TLine& line) {
    MyYieldProcess();
    if (StopRequested()) throw EMorvane("reading the word list " + filename + " was stopped");
    auto bad = [&](const std::string& what) {
      problems.push_back(filename + ":" + std::to_string(line.number) + ": " + what);
    };
    if (!line.problem.empty()) {
      bad(line.problem);
      return;
    }
    if (line.text.size() > static_cast<size_t>(kMaxLineChars)) {
      bad("longer than " + std::to_string(kMaxLineChars) + " characters");
      return;
    }
    const std::u32string text = TrimBlanks(line.text);
    if (text.empty() || text[0] == U'#') return;
    TWordListEntry entry;
    if (std::string problem = ParseEntry(text, kind, entry); !problem.empty()) {
      bad(problem);
      return;
    }
    auto [at, added] = first_line.emplace(LowerCase(entry.word), line.number);
    if (!added) {
      bad("\"" + entry.word + "\" again (first at line " + std::to_string(at->second) + ")");
      return;
    }
    list.entries.push_back(std::move(entry));
    if (on_count && list.entries.size() % 1000 == 0)
      on_count(static_cast<int32_t>(list.entries.size()));
  });
  if (!problems.empty()) Refuse(problems);
  if (list.entries.empty())
    Refuse({filename + ": holds no entries (only blank lines and comments)"});

  TLocaleCollator collator(lcid);
  std::vector<std::string> keys;
  keys.reserve(list.entries.size());
  for (const auto& e : list.entries) keys.push_back(collator.SortKey(e.word));
  std::vector<size_t> order(list.entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  std::vector<TWordListEntry> sorted;
  sorted.reserve(order.size());
  for (size_t i : order) sorted.push_back(std::move(list.entries[i]));
  list.entries = std::move(sorted);
  if (on_count) on_count(static_cast<int32_t>(list.entries.size()));
  return list;
}

}  // namespace skein
