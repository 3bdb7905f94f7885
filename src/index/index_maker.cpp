#include "index/index_maker.h"

#include <unicode/locid.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <unordered_map>

#include "index/corpus_files.h"
#include "index/index_records.h"
#include "index/text_encoding_choice.h"
#include "index/text_file.h"
#include "index/token_chains.h"
#include "index/tokenizer.h"
#include "runtime/corpus_lists.h"
#include "runtime/notes_list.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/stream.h"
#include "runtime/stream_forms.h"
#include "runtime/text.h"
#include "runtime/text_encodings.h"
#include "runtime/yield.h"

namespace skein {

namespace fs = std::filesystem;

namespace {

constexpr size_t kRecordBuffer = 1 << 16;  // token records held before writing (1 MiB)
constexpr int32_t kMaxInt32 = std::numeric_limits<int32_t>::max();

struct TU16Hash {
  using is_transparent = void;
  size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
};

// What the maker keeps per word type while reading.
struct TTypeTally {
  int32_t first = 0;
  int32_t last = 0;
  int32_t last_running_word_count = 0;
  int32_t n_texts = 0;
  int32_t freq = 0;
  int32_t last_text = 0;  // text number of the last occurrence
};

// The four files of the index, made new beside their final names
// (runtime/safe_file.h); they take those names together at Commit, and
// unless committed they are removed and any older index stays as it was.
class TOutputFiles {
 public:
  static std::vector<std::string> Names(const std::string& base) {
    std::vector<std::string> names;
    for (const char* ext : {".tokens", ".types", ".stats", ".markup"}) names.push_back(base + ext);
    return names;
  }
  explicit TOutputFiles(const std::string& base) {
    for (const std::string& name : Names(base))
      files_.push_back(std::make_unique<TFileStream>(name, fmCreate));
  }
  TFileStream& File(int i) { return *files_[static_cast<size_t>(i)]; }
  void Commit() {
    // The ".tokens" file last: an index is only found once its types exist.
    for (int i : {3, 2, 1, 0}) files_[static_cast<size_t>(i)]->Commit();
  }

 private:
  std::vector<std::unique_ptr<TFileStream>> files_;
};

std::string BaseName(const std::string& output) {
  fs::path p(output);
  if (p.filename().empty()) throw EMorvane("the index file name " + output + " names a folder");
  fs::path abs = fs::absolute(p).lexically_normal();
  return abs.replace_extension().string();
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

std::string LanguageName(uint32_t lcid) {
  std::string locale = LCIDToLocaleName(lcid);
  if (locale.empty()) return "";
  icu::UnicodeString name;
  icu::Locale(locale.c_str()).getDisplayLanguage(icu::Locale::getEnglish(), name);
  std::string out;
  name.toUTF8String(out);
  return out;
}

std::string Today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
  return buf;
}

// One run of the maker: reads the texts, writes the token records and keeps
// the word types and the statistics.
class TIndexRun : public TTokenSink {
 public:
  explicit TIndexRun(TFileStream& tokens) : tokens_(tokens) { records_.reserve(kRecordBuffer); }

  void BeginText(int32_t number, const std::string& filename, int64_t bytes) {
    text_number_ = number;
    text_ = TMVTextStats();
    text_.filename = filename;
    text_.bytes = bytes;
    text_first_token_ = n_tokens_;
    section_next_ = true;
  }

  void EndText() {
    if (n_tokens_ > text_first_token_) {
      TTokensFileRec& last = records_.back();
      last.word_type_number = last.WordNumber() | kMarkEndOfText;
      ++text_.sentences;
      ++text_.paragraphs;
    }
    stats_.texts.push_back(text_);
    auto& o = stats_.overall;
    o.sentences += text_.sentences;
    o.paragraphs += text_.paragraphs;
    o.sections += text_.sections;
    o.bytes += text_.bytes;
  }

  // TTokenSink
  void Word(std::u16string_view text, bool is_number, int32_t byte_position) override {
    if (n_tokens_ == kMaxInt32)
      throw EMorvane("the corpus has more tokens than an index can hold (2^31 - 1)");
    if (n_tokens_ > text_first_token_) {
      uint32_t m = records_.back().word_type_number;
      if (m & kMarkSentence) ++text_.sentences;
      if (m & kMarkParagraph) ++text_.paragraphs;
    }
    if (section_next_) {
      markup_.starts.push_back({n_tokens_, text_number_});
      ++text_.sections;
      section_next_ = false;
    }
    uint32_t w;
    auto it = numbers_.find(text);
    if (it == numbers_.end()) {
      w = static_cast<uint32_t>(types_.size());
      if (w > kWordNumberMask)
        throw EMorvane("the corpus has more word types than an index can hold (2^28)");
      it = numbers_.emplace(std::u16string(text), w).first;
      texts_.push_back(&it->first);
      types_.push_back(TTypeTally{n_tokens_, 0, 0, 0, 0, 0});
    } else {
      w = it->second;
    }
    if (!is_number) {
      ++running_words_;
      ++text_.running_words;
    } else {
      ++not_counted_;
    }
    ++text_.tokens;
    TTypeTally& t = types_[w];
    t.last = n_tokens_;
    t.last_running_word_count = running_words_;
    ++t.freq;
    if (t.last_text != text_number_) {
      t.last_text = text_number_;
      ++t.n_texts;
      ++text_.types;
    }
    if (records_.size() == kRecordBuffer) WriteRecords(true);
    records_.push_back(TTokensFileRec{w, -1, text_number_, byte_position});
    ++n_tokens_;
  }

  void Mark(uint32_t markers) override {
    if (n_tokens_ > text_first_token_) records_.back().word_type_number |= markers;
  }

  void SectionStart() override { section_next_ = true; }

  // Writes the buffered records; keeps the last one back (it may still get
  // markers) when asked.
  void WriteRecords(bool keep_last) {
    size_t n = records_.size();
    if (keep_last && n > 0) --n;
    if (n == 0) return;
    tokens_.WriteBuffer(records_.data(), static_cast<int64_t>(n * sizeof(TTokensFileRec)));
    records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(n));
    MyYieldProcess();
  }

  int32_t Tokens() const { return n_tokens_; }
  int32_t RunningWords() const { return running_words_; }
  int32_t NotCounted() const { return not_counted_; }
  size_t Types() const { return types_.size(); }
  const TTypeTally& Tally(size_t w) const { return types_[w]; }
  const std::u16string& TypeText(size_t w) const { return *texts_[w]; }
  TMVStatsList& Stats() { return stats_; }
  TSectionStartsList& Markup() { return markup_; }

 private:
  TFileStream& tokens_;
  std::vector<TTokensFileRec> records_;
  std::unordered_map<std::u16string, uint32_t, TU16Hash, std::equal_to<>> numbers_;
  std::vector<const std::u16string*> texts_;  // by word number (keys of numbers_)
  std::vector<TTypeTally> types_;             // by word number
  int32_t n_tokens_ = 0;
  int32_t running_words_ = 0;
  int32_t not_counted_ = 0;
  int32_t text_number_ = 0;
  int32_t text_first_token_ = 0;
  bool section_next_ = false;
  TMVTextStats text_;
  TMVStatsList stats_;
  TSectionStartsList markup_;
};

// The settings trailer of ".tokens".
wordlist_index_settings_rec MakeTrailer(const TIndexMakerOptions& o, const textsett_rec32& text,
                                        const TIndexRun& run) {
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  ix.set_form_marker(-8);  // -|7| - 1: the current form
  ix.set_text_settings(text);
  TMutual_info_settings32 rel = ix.relations();
  rel.bytes[TMutual_info_settings32::kForm] = 7;
  ix.set_relations(rel);
  wordlist_settings_rec wl = ix.wordlist_settings();
  wl.Set<int32_t>(wordlist_settings_rec::kRunningWords, run.RunningWords());
  wl.SetBool(wordlist_settings_rec::kCaseSensitive, o.keep_case);
  ix.set_wordlist_settings(wl);
  ix.set_not_counted(run.NotCounted());
  ix.set_process_all(true);
  ix.set_unicode(!o.ansi);
  ix.set_unicode_decided(true);
  ix.set_min_type_freq(0);
  return ix;
}

// Writes ".types": header, offset table, type records, grid headings, notes.
// Answers the number of word texts that the code page could not hold.
int32_t WriteTypesFile(TFileStream& f, const TIndexRun& run, bool ansi, uint16_t codepage,
                       const TMorvaneStringlist& notes) {
  const std::string& filename = f.FileName();
  const int32_t n = static_cast<int32_t>(run.Types());
  TCheckSignature sig = MakeSignature(lt_corpus_index);
  f.WriteBuffer(&sig, sizeof sig);
  f.WriteValue<int32_t>(n);
  std::vector<int32_t> table(static_cast<size_t>(n), 0);
  f.WriteBuffer(table.data(), static_cast<int64_t>(table.size() * 4));
  int32_t lossy = 0;
  for (int32_t w = 0; w < n; ++w) {
    int64_t pos = f.Position();
    if (pos > kMaxInt32) throw EMorvane(filename + ": the types file would exceed 2 GiB");
    table[static_cast<size_t>(w)] = static_cast<int32_t>(pos);
    const TTypeTally& t = run.Tally(static_cast<size_t>(w));
    TIndexTypeRecDisk rec{t.first,   t.last, static_cast<uint32_t>(w), t.last_running_word_count,
                          t.n_texts, t.freq};
    f.WriteBuffer(&rec, sizeof rec);
    std::string utf8 = Utf16ToUtf8(run.TypeText(static_cast<size_t>(w)));
    if (ansi) {
      std::string bytes = Utf8ToCodePage(utf8, codepage);
      if (CodePageToUtf8(bytes, codepage) != utf8) ++lossy;
      WriteAString8(f, bytes);
    } else {
      WriteAString(f, utf8);
    }
    MyYieldProcess();
  }
  TGridHeadingList headings;
  headings.LoadStandard(lt_corpus_index);
  if (!headings.SaveToStream(f) || !notes.SaveToStream(f))
    throw EStreamError("cannot write " + filename);
  f.Seek(kHeaderSize);
  f.WriteBuffer(table.data(), static_cast<int64_t>(table.size() * 4));
  f.Flush();
  return lossy;
}

}  // namespace

std::string DescribeEncodingUse(const TEncodingUse& use, size_t max_names) {
  const size_t n = use.files.size();
  std::string out = use.encoding + ": " + std::to_string(n) + (n == 1 ? " text" : " texts");
  if (n == 0) return out;
  out += " (";
  for (size_t i = 0; i < n && i < max_names; ++i) {
    if (i) out += ", ";
    out += ExtractFileName(use.files[i]);
  }
  if (n > max_names) out += " and " + std::to_string(n - max_names) + " more";
  return out + ")";
}

TIndexMaker::TIndexMaker(TIndexMakerOptions options) : options_(std::move(options)) {}

TIndexMakerSummary TIndexMaker::Run() {
  auto started = std::chrono::steady_clock::now();
  const TIndexMakerOptions& o = options_;
  if (o.inputs.empty()) throw EMorvane("no texts given");
  TEncodingRequest encoding_request;
  if (!o.encoding.empty()) {
    encoding_request.forced = StandardEncodingName(o.encoding);
    if (encoding_request.forced.empty())
      throw EMorvane("unknown encoding " + o.encoding +
                     " (the name of a code page or charset, e.g. windows-1252, ISO-8859-1, "
                     "UTF-8, UTF-16LE)");
  }
  TIndexMakerSummary summary;
  summary.base = BaseName(o.output);

  std::vector<std::string> files = CollectCorpusFiles(o.inputs, o.include);
  if (files.empty()) throw EMorvane("no files matching " + o.include + " in the inputs given");
  for (const auto& f : files)
    for (const auto& target : TOutputFiles::Names(summary.base))
      if (SameFile(f, target))
        throw EMorvane("refusing to write over " + target + ", which is one of the texts");
  std::error_code ec;
  fs::path folder = fs::path(summary.base).parent_path();
  if (!fs::is_directory(folder, ec))
    throw EMorvane("cannot write the index: no such folder " + folder.string());

  textsett_rec32 text_settings;
  GetTextSettings(text_settings);
  if (o.lcid) {
    text_settings.set_lcid(*o.lcid);
    text_settings.set_codepage(LCIDToCodePage(*o.lcid));
    std::string lang = LanguageName(*o.lcid);
    if (!lang.empty()) text_settings.set_language_name(lang);
  }
  if (text_settings.codepage() == 0)
    text_settings.set_codepage(LCIDToCodePage(text_settings.lcid()));
  if (text_settings.filled_mark() == 0) text_settings.set_filled_mark(1);
  encoding_request.codepage = text_settings.codepage();

  TOutputFiles out(summary.base);
  TFileStream& tokens = out.File(0);
  TCheckSignature sig = MakeSignature(lt_corpus_index);
  tokens.WriteBuffer(&sig, sizeof sig);
  tokens.WriteValue<int32_t>(0);

  TIndexRun run(tokens);
  TTokenizer tokenizer({o.keep_case, o.strip_markup, o.strip_pos_tags}, run);
  TDecodedText piece;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    if (progress_) progress_(i, files.size(), file);
    if (StopRequested()) throw EMorvane("stopped; no index written");
    TTextExamination ex = ExamineTextFile(file, encoding_request);
    if (ex.stopped) throw EMorvane("stopped; no index written");
    if (!ex.fault.empty()) {
      ++summary.skipped;
      if (warn_) warn_("skipped " + ex.fault);
      continue;
    }
    auto use = std::find_if(summary.encodings.begin(), summary.encodings.end(),
                            [&](const TEncodingUse& u) { return u.encoding == ex.encoding.name; });
    if (use == summary.encodings.end())
      use = summary.encodings.insert(summary.encodings.end(), {ex.encoding.name, {}});
    use->files.push_back(file);
    TTextFileReader reader(file, ex.encoding);
    run.BeginText(++summary.texts, file, reader.FileSize());
    tokenizer.StartText();
    piece.Clear();
    while (reader.ReadPiece(piece)) {
      tokenizer.Feed(piece);
      if (CurrentStop().Level() >= 2) throw EMorvane("stopped; no index written");
    }
    tokenizer.EndText();
    run.EndText();
  }
  if (run.Tokens() == 0) throw EMorvane("no words found in the texts; no index written");
  run.WriteRecords(false);

  LinkTokenChains(tokens, run.Tokens(), static_cast<uint32_t>(run.Types()));
  tokens.Seek(sizeof(TCheckSignature));
  tokens.WriteValue<int32_t>(run.Tokens());

  TMVStatsList& stats = run.Stats();
  auto& overall = stats.overall;
  overall.running_words = run.RunningWords();
  overall.tokens = run.Tokens();
  overall.types = static_cast<int32_t>(run.Types());
  overall.texts = stats.NumberOfTexts();
  std::set<std::string> seen;
  for (const auto& in : o.inputs) {
    fs::path p = fs::absolute(in, ec).lexically_normal();
    std::string f = fs::is_directory(p, ec) ? p.string() : p.parent_path().string();
    if (seen.insert(f).second) stats.folders.push_back(f);
  }

  wordlist_index_settings_rec trailer = MakeTrailer(o, text_settings, run);
  tokens.Seek(kHeaderSize + kTokenRecSize * run.Tokens());
  tokens.WriteBuffer(trailer.bytes.data(), kTrailerSize);
  if (!stats.SaveToStream(tokens)) throw EStreamError("cannot write " + tokens.FileName());
  tokens.Flush();

  TMorvaneStringlist notes;
  notes.Add(std::string("Made by skein index ") + SKEIN_VERSION + " on " + Today());
  for (const auto& f : stats.folders) notes.Add("Source: " + f);
  notes.Add("Texts: " + std::to_string(stats.NumberOfTexts()) +
            ", tokens: " + std::to_string(run.Tokens()) + ", running words: " +
            std::to_string(run.RunningWords()) + ", types: " + std::to_string(run.Types()));
  if (!summary.OnlyUtf8())
    for (const auto& use : summary.encodings) notes.Add("Read as " + DescribeEncodingUse(use));
  int32_t lossy = WriteTypesFile(out.File(1), run, o.ansi, text_settings.codepage(), notes);
  if (lossy > 0 && warn_)
    warn_(std::to_string(lossy) + " word(s) have characters that code page " +
          std::to_string(text_settings.codepage()) + " cannot hold (written as substitutes)");
  if (!stats.SaveToFileStream(out.File(2)))
    throw EStreamError("cannot write " + out.File(2).FileName());
  if (!run.Markup().SaveToStream(out.File(3)))
    throw EStreamError("cannot write " + out.File(3).FileName());
  // A stop that came while the files were written still leaves no index.
  if (StopRequested()) throw EMorvane("stopped; no index written");
  out.Commit();

  summary.tokens = run.Tokens();
  summary.running_words = run.RunningWords();
  summary.types = static_cast<int32_t>(run.Types());
  summary.sections = static_cast<int32_t>(run.Markup().starts.size());
  summary.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return summary;
}

}  // namespace skein
