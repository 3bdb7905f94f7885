// Reading texts in their encodings: the reader's own UTF-8/UTF-16 loops
// against ICU's converters, the choice of a text's encoding, the names of
// encodings and languages offered to users, and the index command's report.
#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <filesystem>
#include <optional>
#include <set>

#include "cli_run.h"
#include "index/text_encoding_choice.h"
#include "index/text_file.h"
#include "runtime/languages.h"
#include "runtime/text.h"
#include "runtime/text_encodings.h"
#include "test_util.h"

namespace skein {
namespace {

using test::TempDir;
using test::WriteFile;

// Has to equal the piece size of the reader. With another value the long texts below would no
// longer have a character cut at the end of a piece, and the tests could pass without trying that.
constexpr size_t kPiece = 1 << 20;  // the reader's piece of bytes

// UTF-8 text in an encoding ICU knows.
std::string Encode(const std::string& utf8, const char* encoding) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
  // Leaves four bytes for each UTF-16 unit and a few more. ICU returns the length the result needs
  // even if the buffer is too small, so too little room would end up as NUL bytes after the
  // resize.
  std::string out(static_cast<size_t>(u.length()) * 4 + 8, '\0');
  int32_t n = u.extract(0, u.length(), out.data(), static_cast<uint32_t>(out.size()), encoding);
  out.resize(static_cast<size_t>(n));
  return out;
}

// On a fault the text still holds what was decoded before it; an empty fault means that the whole
// file was read.
struct ReadResult {
  TDecodedText text;
  std::string fault;
};

ReadResult ReadAll(const std::string& file, const TTextEncoding& e) {
  ReadResult r;
  try {
    // The reader is created inside the try block, so an EMorvane from opening the file is caught
    // as well. ReadPiece adds to the same text on each call and answers false at the end.
    TTextFileReader reader(file, e);
    while (reader.ReadPiece(r.text)) {
    }
  } catch (const EMorvane& ex) {
    r.fault = ex.what();
  }
  return r;
}

// ---- the reader

// The reader's own loops and ICU's converter give the same units, offsets and
// faults, also where a character is cut by the end of a piece.
TEST(TextFileReader, OwnLoopsMatchIcusConverters) {
  using S = std::string;
  // Two bytes short of a piece: in the text without a mark the four-byte character after it has
  // two bytes in the first piece and two in the second.
  const S a(kPiece - 2, 'a');
  const S emoji = "\xF0\x9F\x98\x80";  // U+1F600, four bytes
  // UTF-16: a surrogate pair whose lead is the last unit of the first piece
  auto u16 = [](const std::u16string& s, bool be) {
    S out;
    for (char16_t c : s) {
      char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
      out += be ? S{hi, lo} : S{lo, hi};
    }
    return out;
  };
  // 524287 units take 1048574 bytes. Counted from behind the mark, the lead surrogate fills the
  // last two bytes of a piece and its trail starts the next.
  const std::u16string long16 = std::u16string(kPiece / 2 - 1, u'x') + u"\U0001F600 \u00E9 z";
  struct Case {
    const char* what;
    std::string bytes;
    TTextEncoding encoding;
    std::string fault;  // "" when the text can be read
  };
  // The number in an encoding is the length of the mark to skip, 3 for UTF-8 and 2 for UTF-16.
  // Offsets in faults still count from the start of the file: after FF FE and "o" a lone trail
  // unit is at byte 4. The fault lists the bytes of the broken sequence and not the valid byte
  // after it, so E2 82 is named without the "x".
  const Case cases[] = {
      {"UTF-8, a four-byte character across pieces",
       a + emoji + " caf\xC3\xA9 \xE2\x82\xAC x",
       {"UTF-8", 0},
       ""},
      {"UTF-8 with a mark, across pieces",
       "\xEF\xBB\xBF" + a + emoji + "\xC3\xA9",
       {"UTF-8", 3},
       ""},
      {"UTF-16LE, a pair across pieces", "\xFF\xFE" + u16(long16, false), {"UTF-16LE", 2}, ""},
      {"UTF-16BE, a pair across pieces", "\xFE\xFF" + u16(long16, true), {"UTF-16BE", 2}, ""},
      {"UTF-8, a byte no sequence starts with",
       "ok \xFF",
       {"UTF-8", 0},
       "cannot be decoded as UTF-8 at byte 3 (0xFF)"},
      {"UTF-8, a sequence cut short",
       "ok \xE2\x82x",
       {"UTF-8", 0},
       "cannot be decoded as UTF-8 at byte 3 (0xE2 0x82)"},
      {"UTF-8, a sequence cut by the end",
       "ok \xE2\x82",
       {"UTF-8", 0},
       "cannot be decoded as UTF-8 at byte 3 (0xE2 0x82)"},
      {"UTF-8, a NUL", S("a\0b", 3), {"UTF-8", 0}, "not a text file: NUL character (byte 1)"},
      {"UTF-16LE, a lone trail unit",
       S("\xFF\xFEo\0\x00\xDCk\0", 8),
       {"UTF-16LE", 2},
       "cannot be decoded as UTF-16LE at byte 4 (0x00 0xDC)"},
      {"UTF-16LE, a lead unit at the end",
       S("\xFF\xFEo\0\x00\xD8", 6),
       {"UTF-16LE", 2},
       "cannot be decoded as UTF-16LE at byte 4 (0x00 0xD8)"},
      {"UTF-16BE, an odd byte at the end",
       S("\xFE\xFF\0o\0", 5),
       {"UTF-16BE", 2},
       "cannot be decoded as UTF-16BE at byte 4 (0x00)"},
  };
  TempDir dir;
  const std::string file = dir / "t.txt";
  for (const auto& c : cases) {
    WriteFile(file, c.bytes);
    TTextEncoding plain = c.encoding;
    // Makes the reader use ICU's converter for the same encoding, which gives the second result to
    // compare with.
    plain.plain = true;
    ReadResult own = ReadAll(file, c.encoding), icu = ReadAll(file, plain);
    EXPECT_EQ(own.fault, c.fault.empty() ? "" : file + ": " + c.fault) << c.what;
    EXPECT_EQ(icu.fault, own.fault) << c.what;
    if (!c.fault.empty()) continue;
    // Two results that both stopped early would be equal too, so the length is checked first. The
    // UTF-16 texts have 524287 + 2 + 4 = 524293 units, just above the limit of 524288.
    EXPECT_GT(own.text.units.size(), kPiece / 2) << c.what;
    EXPECT_TRUE(own.text.units == icu.text.units) << c.what;
    EXPECT_TRUE(own.text.offsets == icu.text.offsets) << c.what;
  }
}

TEST(TextFileReader, CodePagesGiveEachUnitTheOffsetOfItsCharacter) {
  TempDir dir;
  const std::string file = dir / "t.txt";
  // Shift_JIS: "a" and then two-byte characters, one of them cut by the end
  // of the first piece.
  std::string sjis = "a";
  while (sjis.size() < kPiece + 10) sjis += "\x82\xA0";  // あ
  // After the single "a" the two-byte characters start at odd offsets. Byte 1048575, the last of
  // the first piece, is therefore a lead byte whose second byte comes with the next piece.
  WriteFile(file, sjis);
  ReadResult r = ReadAll(file, {"Shift_JIS", 0});
  ASSERT_EQ(r.fault, "");
  ASSERT_EQ(r.text.units.size(), 1 + (sjis.size() - 1) / 2);
  EXPECT_EQ(r.text.units[0], u'a');
  for (size_t k = 1; k < r.text.units.size(); ++k) {
    ASSERT_EQ(r.text.units[k], u'あ') << k;
    // Unit 1 starts at byte 1, unit 2 at byte 3 and so on. The offsets must go on counting over
    // the end of a piece instead of starting again.
    ASSERT_EQ(r.text.offsets[k], static_cast<int32_t>(1 + 2 * (k - 1))) << k;
  }

  // windows-1252: one byte, one character; 0x81 is a C1 control, a fault
  // only when strict.
  WriteFile(file, "caf\xE9 \x93x\x94 \x81!");
  r = ReadAll(file, {"windows-1252", 0});
  // 0x93 and 0x94 are curly quotes in this code page. 0x81 has no character there and comes out as
  // U+0081, which is C2 81 in UTF-8.
  EXPECT_EQ(Utf16ToUtf8(r.text.units), "café “x” \xC2\x81!");
  EXPECT_EQ(r.text.offsets, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The third value asks for strict reading. The same file then fails at 0x81, which is byte 9.
  r = ReadAll(file, {"windows-1252", 0, true});
  EXPECT_EQ(r.fault, file + ": cannot be decoded as windows-1252 at byte 9 (0x81)");
  WriteFile(file, std::string("ab\0", 3));
  EXPECT_EQ(ReadAll(file, {"windows-1252", 0}).fault,
            file + ": not a text file: NUL character (byte 2)");
}

// ---- the choice of encoding

const char* const kCzech =
    "Příliš žluťoučký kůň úpěl ďábelské ódy. Večer jsme šli do města, kde bylo mnoho lidí. "
    "Děti si hrály na náměstí a staří lidé seděli na lavičkách. Počasí bylo krásné, slunce "
    "svítilo a ptáci zpívali. Když jsme se vrátili domů, uvařili jsme večeři a povídali si o "
    "tom, co jsme viděli.\n";
// The Russian letters lie in 0xC0 to 0xFF in both windows-1251 and KOI8-R. Reading one as the
// other gives no fault, only wrong letters, so the choice cannot rest on undecodable bytes.
const char* const kRussian =
    "Вчера мы пошли в город, где было очень много людей. Дети играли на площади, а старики "
    "сидели на скамейках. Погода была прекрасная, светило солнце и пели птицы. Когда мы "
    "вернулись домой, мы приготовили ужин и говорили о том, что видели.\n";
const char* const kGreek =
    "Χθες πήγαμε στην πόλη, όπου υπήρχαν πολλοί άνθρωποι. Τα παιδιά έπαιζαν στην πλατεία και "
    "οι ηλικιωμένοι κάθονταν στα παγκάκια. Ο καιρός ήταν υπέροχος, ο ήλιος έλαμπε και τα "
    "πουλιά τραγουδούσαν.\n";
const char* const kGerman =
    "Gestern gingen wir in die Stadt, wo sehr viele Menschen waren. Die Kinder spielten auf "
    "dem Marktplatz, und die älteren Leute saßen auf den Bänken. Das Wetter war schön, die "
    "Sonne schien und die Vögel sangen.\n";

TEST(TextEncodingChoice, TheLanguagesCodePageWithTheDetectorAsAGuide) {
  struct Case {
    const char* what;
    std::string bytes;
    // The first value is an encoding named by the user, empty when there is none; the second is
    // the code page of the language.
    TEncodingRequest request;
    std::string read_as;  // or the fault
  };
  const Case cases[] = {
      {"ASCII is UTF-8", "plain text\n", {"", 1252}, "UTF-8"},
      {"German in windows-1252", Encode(kGerman, "windows-1252"), {"", 1252}, "windows-1252"},
      {"Czech in windows-1250", Encode(kCzech, "windows-1250"), {"", 1250}, "windows-1250"},
      // ISO-8859-2 puts š, ť, ž where windows-1250 has other letters
      {"Czech in ISO-8859-2", Encode(kCzech, "ISO-8859-2"), {"", 1250}, "ISO-8859-2"},
      // windows-1252 has no character for ť (0x9D); the detector's match reads it
      {"Czech in windows-1250 under windows-1252",
       Encode(kCzech, "windows-1250"),
       {"", 1252},
       "windows-1250"},
      {"Russian in windows-1251", Encode(kRussian, "windows-1251"), {"", 1251}, "windows-1251"},
      // the detector is confident of Russian, which windows-1252 reads as nonsense
      {"Russian in windows-1251 under windows-1252",
       Encode(kRussian, "windows-1251"),
       {"", 1252},
       "windows-1251"},
      // the detector is shown the bytes around the first bytes of 0x80 or more
      {"Russian after 2 MiB of ASCII",
       std::string(2 * kPiece, 'a') + " " + Encode(kRussian, "windows-1251"),
       {"", 1252},
       "windows-1251"},
      // the detector is confident of KOI8-R, which windows-1251 reads as nonsense
      {"Russian in KOI8-R", Encode(kRussian, "KOI8-R"), {"", 1251}, "KOI8-R"},
      // the detector says ISO-8859-7 for want of bytes 0x80-0x9F; the language decides
      {"Greek in windows-1253", Encode(kGreek, "windows-1253"), {"", 1253}, "windows-1253"},
      // the detector's weak guess (ISO-8859-9) reads it as windows-1252 does
      {"a guess that reads alike", "na\xEFve", {"", 1252}, "windows-1252"},
      {"--encoding keeps C1 controls", "\x93quoted\x94 \x81", {"ISO-8859-1", 1252}, "ISO-8859-1"},
      {"a NUL byte",
       std::string("text\0\x01\x02\xFF", 8),
       {"", 1252},
       "not a text file: NUL character (byte 4)"},
      {"a byte-order mark, then a NUL",
       std::string("\xEF\xBB\xBFok\0", 6),
       {"", 1252},
       "not a text file: NUL character (byte 5)"},
  };
  TempDir dir;
  const std::string file = dir / "t.txt";
  for (const auto& c : cases) {
    WriteFile(file, c.bytes);
    TTextExamination ex = ExamineTextFile(file, c.request);
    // Names of encodings contain no space and the messages do, so a space marks a case that
    // expects a fault.
    if (c.read_as.find(' ') != std::string::npos) {
      EXPECT_EQ(ex.fault, file + ": " + c.read_as) << c.what;
      continue;
    }
    EXPECT_EQ(ex.fault, "") << c.what;
    EXPECT_EQ(ex.encoding.name, c.read_as) << c.what;
    // Choosing may look at a part of the file only, so the text is also read to its end with the
    // encoding chosen.
    ReadResult r = ReadAll(file, ex.encoding);
    EXPECT_EQ(r.fault, "") << c.what;
  }
  // The words come out as written.
  WriteFile(file, Encode(kCzech, "ISO-8859-2"));
  // A wrong but complete decoding would pass the cases above as far as faults go. Comparing with
  // the original words shows that the letters are right as well.
  ReadResult r = ReadAll(file, ExamineTextFile(file, {"", 1250}).encoding);
  EXPECT_EQ(Utf16ToUtf8(r.text.units), kCzech);
  WriteFile(file, Encode(kRussian, "KOI8-R"));
  r = ReadAll(file, ExamineTextFile(file, {"", 1251}).encoding);
  EXPECT_EQ(Utf16ToUtf8(r.text.units), kRussian);
}

// ---- names offered to users

TEST(TextEncodingNames, StandardNamesAndTheOfferedList) {
  // Aliases and other spellings lead to one standard name; an unknown or empty name gives an empty
  // string and no error.
  const std::pair<const char*, const char*> names[] = {
      {"windows-1252", "windows-1252"},
      {"cp1252", "windows-1252"},
      {"latin1", "ISO-8859-1"},
      {"iso-8859-2", "ISO-8859-2"},
      {"utf-8", "UTF-8"},
      {"utf-16le", "UTF-16LE"},
      {"koi8-r", "KOI8-R"},
      {"no-such-charset", ""},
      {"", ""},
  };
  for (const auto& [given, standard] : names) EXPECT_EQ(StandardEncodingName(given), standard);

  std::vector<std::string> offered = OfferedTextEncodings();
  ASSERT_GE(offered.size(), 20u);
  EXPECT_EQ(offered[0], "UTF-8");
  std::set<std::string> seen;
  // A name in the list must be its own standard form and appear once, so what a user picks can be
  // passed on as it is.
  for (const auto& e : offered) {
    EXPECT_TRUE(seen.insert(e).second) << e << " twice";
    EXPECT_EQ(StandardEncodingName(e), e);
  }
  EXPECT_TRUE(seen.count("windows-1252") && seen.count("ISO-8859-1") && seen.count("UTF-16LE"));
}

TEST(Languages, NamesMapToTheLCIDsOfTheIndexMaker) {
  // Case and surrounding spaces do not matter, and short forms work with a hyphen or an
  // underscore. In 0x0C07 the low ten bits, 0x07, are German and the part above them, 3, is
  // Austria.
  const std::pair<const char*, std::optional<uint32_t>> names[] = {
      {"English (United Kingdom)", 0x0809},
      {"  english (united kingdom) ", 0x0809},
      {"English (United States)", 0x0409},
      {"German", 0x0407},
      {"Russian", 0x0419},
      {"de-AT", 0x0C07},
      {"pt_BR", 0x0416},
      {"Klingon", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, lcid] : names) EXPECT_EQ(LanguageNameToLCID(name), lcid) << name;

  const auto& offered = OfferedLanguages();
  ASSERT_GE(offered.size(), 40u);
  // Each name must lead to its number and back again. Strictly rising names prove both the sorting
  // and that none occurs twice.
  for (size_t i = 0; i < offered.size(); ++i) {
    const auto& l = offered[i];
    EXPECT_EQ(LanguageNameToLCID(l.name), l.lcid) << l.name;
    EXPECT_EQ(LCIDToLanguageName(l.lcid), l.name);
    if (i > 0) {
      EXPECT_LT(offered[i - 1].name, l.name);
    }
  }
  EXPECT_EQ(LCIDToLanguageName(0x0809), "English (United Kingdom)");
  EXPECT_EQ(LCIDToCodePage(*LanguageNameToLCID("Czech")), 1250);
}

// ---- the index command

TEST(IndexCommandEncodings, TheSummaryNamesTheEncodingsAndTheFaults) {
  TempDir dir;
  std::filesystem::create_directories(dir / "texts");
  WriteFile(dir / "texts/a.txt", "plain words here\n");
  // The literal is split after \xE7 because a hex escape takes in every hex digit that follows,
  // and "ade" consists of such digits.
  WriteFile(dir / "texts/b.txt",
            "caf\xE9 na\xEFve fa\xE7"
            "ade\n");
  WriteFile(dir / "texts/c.txt", "ok \xFF no\n");
  const std::string idx = dir / "c.tokens";
  // Without a named encoding each text gets its own choice. The 0xFF in c.txt cannot be UTF-8 but
  // is a letter in windows-1252, so that file is read and not skipped.
  test::CliRun r = test::Skein(dir, "index " + idx + " " + (dir / "texts"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(test::Has(r, "read as UTF-8: 1 text (a.txt)\n")) << r.out;
  EXPECT_TRUE(test::Has(r, "read as windows-1252: 2 texts (b.txt, c.txt)\n")) << r.out;

  // A named encoding applies to all texts and there is no falling back. b.txt and c.txt are
  // skipped, yet the command still ends with status 0. The summary of encodings is left out, as
  // the user named the one in use.
  r = test::Skein(dir, "index --encoding utf-8 " + idx + " " + (dir / "texts"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(test::Has(
      r, "skipped " + (dir / "texts/b.txt") + ": cannot be decoded as UTF-8 at byte 3 (0xE9)"))
      << r.out;
  EXPECT_TRUE(test::Has(r, "(2 skipped)")) << r.out;
  EXPECT_FALSE(test::Has(r, "read as")) << r.out;

  // An unknown name stops the command with a status other than 0, unlike texts that cannot be
  // decoded.
  r = test::Skein(dir, "index --encoding klingon " + idx + " " + (dir / "texts"));
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(test::Has(r, "unknown encoding klingon")) << r.out;
}

}  // namespace
}  // namespace skein
