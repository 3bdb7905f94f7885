// Writes the seed inputs of the fuzz targets with the tool's own writers:
//   make_seeds <corpus folder>
// makes <corpus folder>/<target>/<seed> for every target of tests/fuzz. The
// index and base-pairs seeds are packed as fuzz_entries.h splits them.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../holder_fixture.h"
#include "../fuzz_entries.h"
#include "runtime/text.h"

using namespace skein;

namespace {

// The corpus folder, set by main from its argument before the first call of Seed, which puts it in
// front of each path.
std::string root;

// Copies by iterator range, so zero bytes inside the stream stay in the string.
std::string Bytes(const TMemoryStream& s) {
  return std::string(s.Bytes().begin(), s.Bytes().end());
}

// Binary mode keeps line ends and zero bytes as they are. A file that cannot be opened gives an
// empty string, not an error.
std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The part lengths of a packed seed are raw 32-bit values in the machine's byte order: 300 becomes
// 2C 01 00 00 on a little-endian machine.
std::string Length(size_t n) {
  uint32_t v = static_cast<uint32_t>(n);
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

// An existing folder is no error and an existing seed of the same name is overwritten, so the
// program can be run again on one corpus.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(root + "/" + target);
  std::ofstream(root + "/" + target + "/" + name, std::ios::binary) << bytes;
}

// Two forms of the list are seeded. The short-string one needs its explicit length of 11 (4 count
// bytes, 1 + 3 for the first string, 1 + 2 for the second), since a plain literal would end at the
// first zero byte. Its literal is split after \x03 because the letters abc would be read as more
// hex digits.
void NotesSeeds() {
  TMorvaneStringlist notes;
  notes.Add("made by the fuzz seeds");
  notes.Add("second line, \xC3\xA9t\xC3\xA9");
  notes.Add("");
  TMemoryStream s;
  notes.SaveToStream(s);
  Seed("fuzz_notes_list", "three_lines", Bytes(s));
  // The older short-string form: count 2, then length byte and Latin-1 text.
  Seed("fuzz_notes_list", "short_strings",
       std::string("\x02\0\0\0\x03"
                   "abc\x02\xE9z",
                   11));
}

void CorpusListSeeds() {
  TMVStatsList stats;
  stats.texts.resize(2);
  stats.texts[0] = {"/corpus/a.txt", 10, 12, 8, 2, 1, 0, 64};
  stats.texts[1] = {"/corpus/b.txt", 5, 6, 5, 1, 1, 1, 30};
  // The totals agree with the two rows: 10 + 5 = 15, 12 + 6 = 18, 8 + 5 = 11, then 2 + 1 = 3, 1 +
  // 1 = 2, 0 + 1 = 1 and 64 + 30 = 94. The fourth value has no column in the rows and equals their
  // number, 2.
  stats.overall = {15, 18, 11, 2, 3, 2, 1, 94};
  stats.folders = {"/corpus"};
  TMemoryStream a;
  stats.SaveToStream(a);
  Seed("fuzz_corpus_lists", "stats", Bytes(a));

  TSectionStartsList sections;
  sections.starts = {{0, 1}, {7, 1}, {12, 2}};
  TMemoryStream b;
  sections.SaveToStream(b);
  Seed("fuzz_corpus_lists", "sections", Bytes(b));

  TGridHeadingList headings;
  headings.LoadStandard(lt_corpus_index);
  TMemoryStream c;
  headings.SaveToStream(c);
  Seed("fuzz_corpus_lists", "headings", Bytes(c));
}

void TagListSeeds() {
  TTagsToKeepList keep(2057, 1252);
  TStoredTagRec on;
  on.tag_type = on_tag;
  on.tag = "<head*>";
  on.description = "heading";
  keep.Add(on);
  TStoredTagRec off;
  off.tag_type = off_tag;
  off.tag = "</head>";
  keep.Add(off);
  // tag_type is left at its default here, so the seed holds a record that was set neither to
  // on_tag nor to off_tag.
  TStoredTagRec section;
  section.tag = "<div>";
  section.description = "section";
  keep.Add(section);
  TMemoryStream a;
  keep.SaveToStream(a);
  Seed("fuzz_tag_lists", "keep", Bytes(a));

  TTagsToTranslateList translate(0, 2057, 1252);
  translate.Add({u'\u00E9', 0, "&eacute;"});
  translate.Add({u'&', 0, "&amp;"});
  TMemoryStream b;
  translate.SaveToStream(b);
  Seed("fuzz_tag_lists", "translate", Bytes(b));
}

void WordListSeeds() {
  // Covers an arrow with and without spaces round it, and a line with no arrow at all.
  Seed("fuzz_word_lists", "lemmas", "# lemmas\r\ngo -> goes, went\r\nbe->is,was\r\nrun\r\n");
  Seed("fuzz_word_lists", "stop_utf8_mark", "\xEF\xBB\xBFthe\nof\n\xC3\xA9t\xC3\xA9\n");
  // The length is given because the text holds zero bytes. After the byte order mark come w, a
  // line feed, the surrogate pair D83D DE00 (one character in two units) and a line feed: 12
  // bytes.
  Seed("fuzz_word_lists", "utf16le", std::string("\xFF\xFEw\0\n\0\x3D\xD8\x00\xDE\n\0", 12));
  // The high byte comes first here, and the line break is a lone carriage return.
  Seed("fuzz_word_lists", "utf16be", std::string("\xFE\xFF\0a\0\r\0b", 8));
  // Malformed on purpose: a missing head, a missing list, an empty item between two commas, and a
  // byte that is not valid UTF-8.
  Seed("fuzz_word_lists", "bad_lines", "a b\nc,d\n-> x\ny ->\nz -> p,,q\n\xFF\n");
}

void SettingsSeeds(const std::string& dir) {
  std::string name = dir + "/seed-settings.toml";
  // Loading comes first because it makes this path the one SaveSettings writes to, from where
  // FileBytes reads it back.
  LoadSettingsFrom(name);
  SetField("relations.span", "4");
  SaveSettings();
  Seed("fuzz_settings_file", "all_fields", FileBytes(name));
  Seed("fuzz_settings_file", "one_table", "[relations]\nspan = 3\nstop_at = 2\n");
  // Points the settings back at the working folder's own file, so that later seeds do not run on
  // the changed span.
  LoadSettingsFrom(dir + "/settings.toml");
}

void IndexSeeds(const std::string& dir) {
  std::string base = dir + "/seed-index";
  test::WriteTinyIndex(base, test::Tokens("one two three, two one. four | / five two one"));
  // Both index files are read before the second WriteTinyIndex replaces them under the same base
  // name. Just the first part gets a length, as the second runs to the end of the input.
  std::string tokens = FileBytes(base + ".tokens");
  Seed("fuzz_index_files", "unicode", Length(tokens.size()) + tokens + FileBytes(base + ".types"));
  test::TinyIndexOptions ansi;
  ansi.unicode = false;
  test::WriteTinyIndex(base, test::Tokens("caf\xC3\xA9 bar caf\xC3\xA9 baz."), ansi);
  tokens = FileBytes(base + ".tokens");
  Seed("fuzz_index_files", "ansi", Length(tokens.size()) + tokens + FileBytes(base + ".types"));
}

template <typename T>
void PutAt(std::string& bytes, size_t at, T v) {
  // Zero-fills up to the end of the value and leaves longer strings at their size, so one function
  // both patches and appends: an offset of bytes.size() adds the value at the end.
  if (bytes.size() < at + sizeof v) bytes.resize(at + sizeof v, '\0');
  std::memcpy(bytes.data() + at, &v, sizeof v);
}

template <typename T>
T GetAt(const std::string& bytes, size_t at) {
  // The caller must make sure that the whole value lies inside bytes. memcpy allows offsets that
  // are not aligned, such as 57 and 61.
  T v;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

// The unicode index seed mutated as crafted indexes are: 300 type records
// whose texts all run to the end of a 64 KiB file; word 0's first token
// linked to itself under a frequency of 2^31 - 1; and linked to the token
// after it, of another word.
void CraftedIndexSeeds(const std::string& dir) {
  std::string base = dir + "/seed-index";
  // Written afresh because IndexSeeds leaves the non-unicode index under this base name.
  test::WriteTinyIndex(base, test::Tokens("one two three, two one. four | / five two one"));
  const std::string tokens = FileBytes(base + ".tokens");
  const std::string types = FileBytes(base + ".types");
  auto seed = [&](const char* name, const std::string& k, const std::string& t) {
    Seed("fuzz_index_files", name, Length(k.size()) + k + t);
  };
  {
    const int32_t n = 300;
    const size_t size = size_t{1} << 16;
    // The first 61 bytes are the header, whose last four (57 to 60) hold the record count. A table
    // of 4-byte record offsets follows, then the records.
    std::string t = types.substr(0, 61);
    PutAt<int32_t>(t, 57, n);
    const size_t first = 61 + 4 * static_cast<size_t>(n);
    for (int32_t w = 0; w < n; ++w) {
      const size_t at = first + 28 * static_cast<size_t>(w);
      PutAt<int32_t>(t, 61 + 4 * static_cast<size_t>(w), static_cast<int32_t>(at));
      TIndexTypeRecDisk rec;
      rec.word_type_num = static_cast<uint32_t>(w);
      rec.n_texts = rec.freq = 1;
      PutAt(t, at, rec);
      // The text length counts two-byte units from the end of this 28-byte record. For word 0, at
      // is 61 + 1200 = 1261 and the length (65536 - 1261 - 28) / 2 = 32123.
      PutAt<int32_t>(t, at + 24, static_cast<int32_t>((size - at - 28) / 2));
    }
    t.resize(size, 'x');
    seed("types_texts_overlap", tokens, t);
  }
  // The first table entry leads to word 0's type record, which starts with the number of its first
  // token. Token records are 16 bytes each after the header, with the link 4 bytes in.
  const int32_t at = GetAt<int32_t>(types, 61);
  const int32_t first_token = GetAt<int32_t>(types, static_cast<size_t>(at));
  const size_t link = 61 + 16 * static_cast<size_t>(first_token) + 4;
  {
    std::string t = types, k = tokens;
    PutAt<int32_t>(t, static_cast<size_t>(at) + 20, 0x7FFFFFFF);
    PutAt<int32_t>(k, link, first_token);
    seed("chain_turns_back", k, t);
  }
  {
    std::string k = tokens;
    // No word of the text stands twice in a row, so the next token belongs to another word.
    PutAt<int32_t>(k, link, first_token + 1);
    seed("chain_into_another_word", k, types);
  }
}

std::string PairSet(const std::string& base) {
  std::string bp = FileBytes(base + ".base_pairs");
  std::string bi = FileBytes(base + ".base_index");
  std::string sk = std::filesystem::exists(base + ".base_index_sk")
                       ? FileBytes(base + ".base_index_sk")
                       : std::string();
  return Length(bp.size()) + bp + Length(bi.size()) + bi + sk;
}

void BasePairsSeeds() {
  const std::string& tokens = fuzz::FixedIndexTokens();
  // Cuts the 7 characters of ".tokens" to get the base name.
  std::string base = tokens.substr(0, tokens.size() - 7);
  // Leftovers of an earlier run would end up in the first seed, above all a .base_index_sk, which
  // PairSet packs whenever it exists.
  for (const char* ext : {".base_pairs", ".base_index", ".base_index_sk"})
    std::filesystem::remove(base + ext);
  test::SetRelations(5, 6, true);
  {
    // The block destroys the holder before its files are read and before the next holder opens the
    // same index.
    auto h = NewHolderForIndex(tokens);
    if (!h->IndexHandler->LoadedTheFiles() || !h->StartBuildingIndexPairs(PairSettings({}))) {
      std::fprintf(stderr, "make_seeds: the pair build found nothing\n");
      std::exit(1);
    }
  }
  Seed("fuzz_base_pairs_files", "pairs_only", PairSet(base));
  {
    auto h = NewHolderForIndex(tokens);
    if (h->IndexHandler->LoadedTheFiles() && h->BuildTheTriads()) h->ConstructReferences();
  }
  Seed("fuzz_base_pairs_files", "with_skeins", PairSet(base));

  // 2,000 index entries naming one pair record of 1,000 positions; the
  // notes stay as they were.
  const std::string old_pairs = FileBytes(base + ".base_pairs");
  const std::string old_index = FileBytes(base + ".base_index");
  const size_t old_n = static_cast<size_t>(GetAt<int32_t>(old_pairs, 57));
  const uint32_t word = GetAt<uint32_t>(old_index, 4);
  const int32_t n = 2000, positions = 1000;
  std::string pairs = old_pairs.substr(0, 61);
  PutAt<int32_t>(pairs, 57, n);
  TPairRecordHead head;
  head.base_word = word;
  head.partner = word + 1;
  PutAt(pairs, pairs.size(), head);
  PutAt<int32_t>(pairs, pairs.size(), positions);
  for (int32_t p = 0; p < positions; ++p) PutAt<int32_t>(pairs, pairs.size(), p);
  std::string index;
  // index.size() is evaluated before the entry is appended, so the last sentinel below records the
  // size of the index without itself.
  auto entry = [&](uint32_t a, uint32_t b, int64_t at) {
    PutAt(index, index.size(), TPairIndexEntryDisk{2, a, b, at});
  };
  for (int32_t e = 0; e < n; ++e) entry(word, static_cast<uint32_t>(e), kHeaderSize);
  entry(kSentinelWord, kSentinelWord, static_cast<int64_t>(pairs.size()));
  entry(kSentinelWord, kSentinelWord, static_cast<int64_t>(index.size()));
  // Skips the old entries of 20 bytes each and the two sentinels (40 bytes), and keeps what
  // follows them.
  index += old_index.substr(20 * old_n + 40);
  Seed("fuzz_base_pairs_files", "entries_naming_one_record",
       Length(pairs.size()) + pairs + Length(index.size()) + index);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <corpus folder>\n");
    return 2;
  }
  root = argv[1];
  // Must come before the writers, which put their working files in the folder it returns.
  const std::string& dir = fuzz::Prepare();
  NotesSeeds();
  CorpusListSeeds();
  TagListSeeds();
  WordListSeeds();
  SettingsSeeds(dir);
  IndexSeeds(dir);
  CraftedIndexSeeds(dir);
  BasePairsSeeds();
  return 0;
}
