#include "output/file_dump.h"

#include <cctype>
#include <iomanip>
#include <utility>

#include "index/index_records.h"
#include "runtime/corpus_lists.h"
#include "runtime/longint_list.h"
#include "runtime/notes_list.h"
#include "runtime/settings_records.h"
#include "runtime/signature.h"
#include "runtime/stream_forms.h"
#include "skein/base_pairs_store.h"

namespace skein {

namespace {

enum class TKind { none, tokens, types, stats, markup, base_pairs, base_index, base_index_sk };

// By extension, letter case ignored.
TKind KindOf(const std::string& filename) {
  const size_t dot = filename.rfind('.');
  const size_t slash = filename.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return TKind::none;
  std::string ext = filename.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::pair<const char*, TKind> kinds[] = {{".tokens", TKind::tokens},
                                                        {".types", TKind::types},
                                                        {".stats", TKind::stats},
                                                        {".markup", TKind::markup},
                                                        {".base_pairs", TKind::base_pairs},
                                                        {".base_index", TKind::base_index},
                                                        {".base_index_sk", TKind::base_index_sk}};
  for (const auto& [e, k] : kinds)
    if (ext == e) return k;
  return TKind::none;
}

std::string Pos(int64_t p) {
  return p == NONE ? std::string("NONE") : std::to_string(p);
}

std::string ListText(const TMVLongintList& l) {
  std::string s;
  for (int32_t i = 0; i < l.Count(); ++i)
    s += (i ? " " : "") + std::to_string(l.Values()[static_cast<size_t>(i)]);
  return s;
}

// The 61-byte header; answers NEntries (-1 when the header is not ours).
int32_t DumpHeader(TStream& f, std::ostream& out) {
  TCheckSignature sig;
  int32_t n = -1;
  if (f.Read(&sig, sizeof sig) != sizeof sig || !f.TryRead(n)) {
    out << "header: cut short\n";
    return -1;
  }
  out << "header: signature 0x" << std::hex << sig.signature << std::dec << ", size " << sig.size
      << ", save width " << sig.save_width << ", list type \"" << sig.Text() << "\" ("
      << static_cast<int>(DiskFileType(sig)) << "), entries " << n << "\n";
  if (DiskFileType(sig) == lt_none) return -1;
  return n;
}

void DumpNotes(TStream& f, std::ostream& out) {
  TMorvaneStringlist notes;
  bool ok = notes.ReadFromStream(f);
  out << "notes: " << notes.Count() << " lines" << (ok ? "" : " (cut short)") << "\n";
  for (const auto& l : notes.lines) {
    // A note may hold line breaks of its own (CR).
    std::string line = l;
    for (size_t at = 0; (at = line.find('\r', at)) != std::string::npos;)
      line.replace(at, 1, "\n  | "), at += 5;
    out << "  | " << line << "\n";
  }
  if (!ok) throw EStreamError("notes cut short");
}

bool Shown(int64_t i, int64_t limit) {
  return limit < 0 || i < limit;
}

void DumpTokens(TFileStream& f, std::ostream& out, int64_t limit) {
  int32_t n = DumpHeader(f, out);
  if (n < 0) throw EStreamError("not a corpus index header");
  if (kHeaderSize + kTokenRecSize * static_cast<int64_t>(n) + kTrailerSize > f.Size())
    throw EStreamError("the file is shorter than its " + std::to_string(n) +
                       " records and trailer");
  out << "index  word      markers  next      text  byte\n";
  for (int32_t i = 0; i < n; ++i) {
    TTokensFileRec r;
    f.ReadBuffer(&r, 16);
    if (!Shown(i, limit)) continue;
    out << std::left << std::setw(7) << i << std::setw(10) << r.WordNumber() << std::setw(9)
        << r.Markers() << std::setw(10) << r.next_known_token << std::setw(6) << r.file_number
        << r.file_byte_position << "\n";
  }
  if (limit >= 0 && n > limit) out << "... " << (n - limit) << " more records\n";
  wordlist_index_settings_rec tr;
  f.ReadBuffer(tr.bytes.data(), kTrailerSize);
  textsett_rec32 ts = tr.text_settings();
  TMutual_info_settings32 r = tr.relations();
  out << "trailer: form marker " << tr.form_marker() << ", LCID " << ts.lcid() << ", code page "
      << ts.codepage() << ", relation form " << static_cast<int>(r.bytes[0]) << ", not counted "
      << tr.not_counted() << ", Unicode " << tr.unicode() << ", min. type frequency "
      << tr.min_type_freq() << "\n";
  if (f.Remaining() > 0) {
    TMVStatsList s;
    if (s.ReadFromStream(f))
      out << "statistics after the trailer: " << s.NumberOfTexts() << " texts, "
          << s.TotalRunningWords() << " running words\n";
    else
      out << "bytes after the trailer are not a statistics list\n";
  }
}

void DumpTypes(TFileStream& f, std::ostream& out, int64_t limit) {
  int32_t n = DumpHeader(f, out);
  if (n < 0) throw EStreamError("not a corpus index header");
  if (kHeaderSize + 4 * static_cast<int64_t>(n) > f.Size())
    throw EStreamError("the offset table runs past the end of the file");
  std::vector<int32_t> table(static_cast<size_t>(n));
  if (n) f.ReadBuffer(table.data(), 4 * static_cast<int64_t>(n));
  // Texts are 16-bit unless the ".tokens" trailer says otherwise.
  bool unicode = true;
  try {
    const std::string& name = f.FileName();
    const bool upper = name.compare(name.size() - 6, 6, ".TYPES") == 0;
    std::string tok = name.substr(0, name.size() - 6) + (upper ? ".TOKENS" : ".tokens");
    TFileStream t(tok, fmOpenReadShared);
    int32_t tn;
    t.Seek(57);
    if (t.TryRead(tn) && tn >= 0) {
      wordlist_index_settings_rec tr;
      t.Seek(kHeaderSize + kTokenRecSize * static_cast<int64_t>(tn));
      if (t.Read(tr.bytes.data(), kTrailerSize) == kTrailerSize) unicode = tr.unicode();
    }
  } catch (const std::exception&) {
  }
  out << "word      at        first     last      texts  freq     text\n";
  int64_t end = f.Position();
  for (int32_t w = 0; w < n; ++w) {
    int32_t at = table[static_cast<size_t>(w)];
    if (at < kHeaderSize || static_cast<int64_t>(at) + 24 > f.Size())
      throw EStreamError("offset of word " + std::to_string(w) + " lies outside the file");
    // The records follow the table one after the other.
    if (at < end)
      throw EStreamError("the record of word " + std::to_string(w) +
                         " overlaps the table or the record before it");
    f.Seek(at);
    TIndexTypeRecDisk d;
    f.ReadBuffer(&d, 24);
    std::string text = unicode ? ReadAString(f) : ReadAString8(f);
    end = std::max(end, f.Position());
    if (!Shown(w, limit)) continue;
    out << std::left << std::setw(10) << d.word_type_num << std::setw(10) << at << std::setw(10)
        << d.first_token_place << std::setw(10) << d.last_token_place << std::setw(7) << d.n_texts
        << std::setw(9) << d.freq << text
        << (d.word_type_num != static_cast<uint32_t>(w)
                ? "  (word number does not match its table entry)"
                : "")
        << "\n";
  }
  if (limit >= 0 && n > limit) out << "... " << (n - limit) << " more types\n";
  f.Seek(end);
  TGridHeadingList g;
  if (!g.ReadFromStream(f)) throw EStreamError("grid headings cut short");
  out << "grid headings:";
  for (const auto& h : g.headings) out << " \"" << h << "\"";
  out << "\n";
  DumpNotes(f, out);
}

void DumpStats(TFileStream& f, std::ostream& out, int64_t limit) {
  TCheckSignature sig;
  if (f.Read(&sig, sizeof sig) != sizeof sig || DiskFileType(sig) != lt_statistics)
    throw EStreamError("not a statistics file");
  TMVStatsList s;
  if (!s.ReadFromStream(f)) throw EStreamError("statistics list cut short or damaged");
  out << "texts: " << s.NumberOfTexts() << "\n";
  for (int32_t i = 0; i < s.NumberOfTexts() && Shown(i, limit); ++i) {
    const auto& t = s.texts[static_cast<size_t>(i)];
    out << "  " << (i + 1) << "  " << t.filename << "  running words " << t.running_words
        << ", tokens " << t.tokens << ", types " << t.types << ", sentences " << t.sentences
        << ", paragraphs " << t.paragraphs << ", sections " << t.sections << ", bytes " << t.bytes
        << "\n";
  }
  const auto& o = s.overall;
  out << "overall: running words " << o.running_words << ", tokens " << o.tokens << ", types "
      << o.types << ", texts " << o.texts << ", bytes " << o.bytes << "\n";
  for (const auto& d : s.folders) out << "folder: " << d << "\n";
}

void DumpMarkup(TFileStream& f, std::ostream& out, int64_t limit) {
  TSectionStartsList sections;
  if (!sections.ReadFromStream(f)) throw EStreamError("the section list is cut short");
  const int64_t n = static_cast<int64_t>(sections.starts.size());
  out << "sections: " << n << "\n";
  out << "token     text\n";
  for (int64_t i = 0; i < n && Shown(i, limit); ++i) {
    const TSectionStart& st = sections.starts[static_cast<size_t>(i)];
    out << std::left << std::setw(10) << st.token_index << st.text_number << "\n";
  }
  if (limit >= 0 && n > limit) out << "... " << (n - limit) << " more sections\n";
  if (f.Remaining() > 0)
    throw EStreamError(std::to_string(f.Remaining()) + " bytes after the list");
}

void DumpBasePairs(TFileStream& f, std::ostream& out, int64_t limit) {
  int32_t n = DumpHeader(f, out);
  if (n < 0) throw EStreamError("not a base-pairs header");
  int64_t pairs = 0, skeins = 0;
  bool end_mark = false;
  while (f.Remaining() > 0) {
    int64_t at = f.Position();
    int32_t sig;
    if (!f.TryRead(sig)) throw EStreamError("record cut short at " + std::to_string(at));
    if (sig == -1) {
      uint8_t rest[24];
      f.ReadBuffer(rest, 24);
      out << "@" << at << " end mark\n";
      end_mark = true;
      continue;
    }
    if (sig == kPairSignature) {
      TPairRecordHead h;
      f.Seek(at);
      f.ReadBuffer(&h, sizeof h);
      TMVLongintList pos;
      if (!pos.ReadFromStream(f))
        throw EStreamError("positions cut short at " + std::to_string(at));
      if (Shown(pairs++, limit))
        out << "@" << at << " pair " << h.base_word << " " << h.partner << "  freq " << h.base_freq
            << "/" << h.partner_freq << "  joint " << h.joint_freq << "  texts " << h.n_texts
            << "  at " << ListText(pos) << "\n";
      continue;
    }
    if (sig == kSkeinSignature) {
      f.Seek(at);
      TPlaceAndLongintList r;
      if (!r.ReadFromStream(f))
        throw EStreamError("skein record cut short at " + std::to_string(at));
      if (Shown(skeins++, limit))
        out << "@" << at << " skein " << r.data.wordnumber << " from " << r.data.place_in_main_index
            << "  with " << ListText(r.data.PairedWords) << "\n";
      continue;
    }
    throw EStreamError("unknown record signature " + std::to_string(sig) + " at " +
                       std::to_string(at));
  }
  out << pairs << " pair records, " << skeins << " skein records\n";
  if (!end_mark)
    out << (skeins == 0 ? "no skein records yet: the skein step has not run\n"
                        : "no end mark: the skein step did not finish\n");
}

void DumpBaseIndex(TBPIndexFileStream& bi, std::ostream& out, int64_t limit) {
  int64_t i = 0;
  int sentinels = 0;
  while (sentinels < 2) {
    if (bi.Remaining() == 0) throw EStreamError("the sentinels are missing");
    int64_t at = bi.Position();
    TThreeIntRec r = bi.ReadARec();
    bool sentinel =
        r.TypeRecs.size() == 2 && r.TypeRecs[0] == kSentinelWord && r.TypeRecs[1] == kSentinelWord;
    if (sentinel) {
      ++sentinels;
      out << "@" << at << " sentinel " << sentinels << ": " << r.filepos << "\n";
      continue;
    }
    if (Shown(i++, limit)) {
      out << "@" << at << " entry";
      for (uint32_t w : r.TypeRecs) out << " " << w;
      out << " -> " << r.filepos << "\n";
    }
  }
  out << i << " entries\n";
  DumpNotes(bi, out);
}

void DumpBaseIndexSk(TFileStream& f, std::ostream& out, int64_t limit) {
  // The skein step empties the file first and writes the count last.
  if (f.Size() == 0) {
    out << "empty: the skein step has not run (or did not finish)\n";
    return;
  }
  f.Seek(kWordCountPos);
  int32_t w = ReadCheckedCount(f, 16);
  out << "word slots: " << w << (w == 0 ? " (the skein step did not finish)" : "") << "\n";
  for (int32_t i = 0; i < w; ++i) {
    TWordFreqStartRec s;
    f.ReadBuffer(&s, 16);
    if (Shown(i, limit))
      out << "slot " << i << ": word " << s.word << ", references " << s.freq << ", first link "
          << Pos(s.start) << "\n";
  }
  int64_t links = 0;
  while (f.Remaining() >= 16) {
    int64_t at = f.Position();
    TPlaceInBPI l;
    f.ReadBuffer(&l, 16);
    if (Shown(links++, limit))
      out << "@" << at << " link: skein at " << Pos(l.details_at) << ", next " << Pos(l.next)
          << "\n";
  }
  if (f.Remaining() > 0) throw EStreamError("a link is cut short at the end");
  out << links << " links\n";
}

}  // namespace

const char* const kDumpedKinds =
    ".tokens, .types, .stats, .markup, .base_pairs, .base_index, .base_index_sk";

bool IsDumpedKind(const std::string& filename) {
  return KindOf(filename) != TKind::none;
}

bool DumpFile(const std::string& filename, std::ostream& out, int64_t limit, std::string* problem) {
  std::string what;
  try {
    switch (KindOf(filename)) {
      case TKind::none:
        what = "not a file of a corpus index or of its skeins (" + std::string(kDumpedKinds) + ")";
        out << what << "\n";
        if (problem) *problem = what;
        return false;
      case TKind::base_index: {
        TBPIndexFileStream f(filename, fmOpenReadShared);
        DumpBaseIndex(f, out, limit);
        break;
      }
      default: {
        TFileStream f(filename, fmOpenReadShared);
        switch (KindOf(filename)) {
          case TKind::tokens:
            DumpTokens(f, out, limit);
            break;
          case TKind::types:
            DumpTypes(f, out, limit);
            break;
          case TKind::stats:
            DumpStats(f, out, limit);
            break;
          case TKind::markup:
            DumpMarkup(f, out, limit);
            break;
          case TKind::base_pairs:
            DumpBasePairs(f, out, limit);
            break;
          default:
            DumpBaseIndexSk(f, out, limit);
            break;
        }
      }
    }
    if (problem) problem->clear();
    return true;
  } catch (const std::exception& e) {
    out << "damaged: " << e.what() << "\n";
    if (problem) *problem = e.what();
    return false;
  }
}

}  // namespace skein
