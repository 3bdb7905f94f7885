#include "index/index_handler.h"

#include <iostream>

#include "runtime/front_end.h"
#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/morvane_holder.h"
#include "runtime/progress.h"
#include "runtime/settings_store.h"
#include "runtime/stream_forms.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

TIndexHandler::TIndexHandler(TMorvaneholder* pai, TMVStatsList* stats, const std::string& filename,
                             TIndexFileOpeningMode mode, const wordlist_settings_rec& wl_settings)
    : fPai(pai), fIndexMode(mode), fStats(stats) {
  SetFileName(filename);
  GetWordlistIndexSettings(IndexSettings);
  IndexSettings.set_wordlist_settings(wl_settings);
  wordlist_settings_rec w = IndexSettings.wordlist_settings();
  w.Set<int32_t>(wordlist_settings_rec::kRunningWords, 0);
  IndexSettings.set_wordlist_settings(w);
  SetUnicode(false);
  IndexSettings.set_unicode_decided(false);
  uint32_t lcid = pai ? pai->TextSettings().lcid() : 0;
  fMutualInfoList = std::make_unique<TMutualInfoList>(this, fFilename, IndexSettings.relations(),
                                                      LCIDToCodePage(lcid), lcid);
  TypeIndexTree.fIndexPai = this;
  TokenIndexTree.fIndexPai = this;
  TypeIndexTree.fLCID = TokenIndexTree.fLCID = lcid;
  fOk = !filename.empty();
}

TIndexHandler::~TIndexHandler() = default;

void TIndexHandler::SetFileName(const std::string& name) {
  std::string base = ChangeFileExt(name, "");
  fFilename_changed = LowerCase(base) != LowerCase(fFilename) || fFilename.empty();
  fFilename = base;
  MarkupSectionsFilename = fFilename + ".markup";
  StatsFilename = fFilename + ".stats";
  TokenOrderFilename = fFilename + ".tokens";
  TypeOrderFilename = fFilename + ".types";
}

void TIndexHandler::SetUnicode(bool value) {
  IndexSettings.set_unicode_decided(true);
  fUnicode = value;
  if (fMutualInfoList) fMutualInfoList->SetUnicode(value);
  if (fTypeFileStream) fTypeFileStream->SetUnicode(value);
  if (fTokenFileStream) fTokenFileStream->SetUnicode(value);
  TypeIndexTree.uses_unicode = TokenIndexTree.uses_unicode = value;
}

void TIndexHandler::ResetTheSettingsFromTextbuf() {
  wordlist_index_settings_rec cur;
  GetWordlistIndexSettings(cur);
  IndexSettings.set_relations(cur.relations());
  std::memcpy(IndexSettings.bytes.data() + wordlist_index_settings_rec::kCopied40,
              cur.bytes.data() + wordlist_index_settings_rec::kCopied40, 40);
  IndexSettings.set_wordlist_settings(cur.wordlist_settings());
  IndexSettings.Set<int32_t>(wordlist_index_settings_rec::kConcValue, GetConcSaveRecValue());
  wordlist_settings_rec w = IndexSettings.wordlist_settings();
  w.Set<uint16_t>(wordlist_settings_rec::kTokenLimit, GetTokenLimit());
  w.bytes[wordlist_settings_rec::kMinWordLen] = GetMinimumWordLength();
  w.bytes[wordlist_settings_rec::kMaxWordLen] = GetMaximumWordLength();
  w.Set<int32_t>(wordlist_settings_rec::kMaxWordFreq, GetMaximumWordFrequency());
  w.bytes[wordlist_settings_rec::kMinWordFreq] = GetMinimumWordFrequency();
  w.SetBool(wordlist_settings_rec::kCaseSensitive, GetWordlistCaseSensitive());
  IndexSettings.set_wordlist_settings(w);
}

bool TIndexHandler::LoadedTheFiles() {
  TMVStored_File_rec types_rec, tokens_rec, stats_rec;
  types_rec.filename = TypeOrderFilename;
  tokens_rec.filename = TokenOrderFilename;
  stats_rec.filename = StatsFilename;
  bool types_ok = IsAMorvane32BitFile(types_rec) && types_rec.list_type == lt_corpus_index;
  bool tokens_ok = IsAMorvane32BitFile(tokens_rec) && tokens_rec.list_type == lt_corpus_index;
  bool stats_ok = IsAMorvane32BitFile(stats_rec) && stats_rec.list_type == lt_statistics;

  if (types_ok != tokens_ok) {
    ShowWarning(Msg("MVError"),
                MsgFmt("MVXORYNotFoundOrFaulty", TypeOrderFilename, TokenOrderFilename));
    return false;
  }
  // Read-only: an index that is not there is not created.
  if (!types_ok && !tokens_ok && !stats_ok) return false;

  bool stats_read = false;
  try {
    fTypeFileStream = std::make_unique<TTypeFileStream>(this, TypeOrderFilename, fmOpenReadShared);
    fTokenFileStream =
        std::make_unique<TTokenFileStream>(this, TokenOrderFilename, fmOpenReadShared);
    stats_read = OpenAndReadTrailer();
  } catch (const std::exception&) {
    fOk = false;
    throw EMorvane(MsgFmt("MVFailedToReadX", TokenOrderFilename));
  }
  if (!fOk) return false;
  bool result = false;
  try {
    if (stats_read) result = ReadAllData(fIndexMode);
    SetTotalTokensInIndex(fTokenEntries - IndexSettings.not_counted());
    overall_index_types = fTypeEntries;
  } catch (const std::exception&) {
    fOk = false;
    throw EMorvane(MsgFmt("MVFailedToReadX", TypeOrderFilename));
  }
  return result;
}

// Reads the ".tokens" header and trailer and the statistics; raises on any
// inconsistency. Answers whether the statistics were read.
bool TIndexHandler::OpenAndReadTrailer() {
  TTokenFileStream& tok = *fTokenFileStream;
  fTokenEntries = tok.ReadNEntries();
  if (fTokenEntries < 0) throw EMorvane("bad header");
  int64_t trailer = kHeaderSize + kTokenRecSize * static_cast<int64_t>(fTokenEntries);
  if (trailer + kTrailerSize > tok.Size()) throw EMorvane("truncated");
  tok.SetTokenEntries(fTokenEntries);
  tok.Seek(trailer);

  wordlist_index_settings_rec stored;
  tok.ReadBuffer(stored.bytes.data(), kTrailerSize);
  int32_t marker = stored.form_marker();
  IndexSettings.set_form_marker(marker < 0 ? -(marker + 1) : marker);  // |marker| - 1
  // Every stored form of the text settings is read as it lies (3,028 bytes).
  textsett_rec32 text = stored.text_settings();
  if (text.filled_mark() == 0) GetTextSettings(text);
  if (fPai) fPai->SetTextSettings(text);
  IndexSettings.set_text_settings(text);
  IndexSettings.set_relations(stored.relations());
  std::memcpy(IndexSettings.bytes.data() + wordlist_index_settings_rec::kTail,
              stored.bytes.data() + wordlist_index_settings_rec::kTail, 140);
  // Records not counted as running words are some of the records.
  const int32_t not_counted = IndexSettings.not_counted();
  if (not_counted < 0 || not_counted > fTokenEntries) throw EMorvane("bad count of records");

  least_frequent_entry_showing = INT32_MAX;
  if (IndexSettings.min_type_freq() == 0) {
    wordlist_index_settings_rec cur;
    GetWordlistIndexSettings(cur);
    IndexSettings.set_min_type_freq(cur.min_type_freq());
  }
  uint32_t lcid = text.lcid();
  TypeIndexTree.fLCID = TokenIndexTree.fLCID = lcid;
  uint16_t cp = LCIDToCodePage(lcid);
  fTypeFileStream->SetCodePage(cp);
  fTokenFileStream->SetCodePage(cp);
  SetUnicode(IndexSettings.unicode());

  tok.Seek(trailer + kTrailerSize);
  bool stats = ReadStatistics();
  tok.MapFile();
  return stats;
}

bool TIndexHandler::ReadStatistics() {
  try {
    if (!fStats) {
      fOwnStats = std::make_unique<TMVStatsList>();
      fStats = fOwnStats.get();
    }
    if (DriveAndFileExist(StatsFilename)) {
      bool ok = fStats->ReadFromFile(StatsFilename);
      if (ok && DriveAndFileExist(MarkupSectionsFilename))
        ok = fMarkupSectionStarts.ReadFromFile(MarkupSectionsFilename);
      return ok;
    }
    if (!fTokenFileStream) return false;
    bool ok = fStats->ReadFromStream(*fTokenFileStream);
    if (ok) stats_total_running_words = fStats->TotalRunningWords();
    return ok;
  } catch (const std::exception&) {
    return false;
  }
}

bool TIndexHandler::ReadAllData(TIndexFileOpeningMode /*mode*/) {
  if (Logging()) AddToLogFile("reading type file in ReadAllData");
  TTypeFileStream& ts = *fTypeFileStream;
  fTypeEntries = ts.ReadNEntries();
  ts.fTypeEntries = fTypeEntries;
  if (fTypeEntries <= 0) return false;
  // The whole file is read once; every offset is checked against its size.
  std::vector<uint8_t> bytes(static_cast<size_t>(ts.Size()));
  if (ts.ReadAt(0, bytes.data(), static_cast<int64_t>(bytes.size())) !=
      static_cast<int64_t>(bytes.size()))
    return false;
  const int64_t size = static_cast<int64_t>(bytes.size());
  if (kHeaderSize + 4 * static_cast<int64_t>(fTypeEntries) > size) return false;

  TMemoryStream mem(std::move(bytes));
  mem.Seek(0);
  TypeIndexTree.Clear();
  TokenIndexTree.fTotal_tokens = 0;
  Progress().ProgressLongMessage(Msg("MVReadingIndex"));
  const int32_t min_freq = IndexSettings.min_type_freq();
  int64_t total = 0;
  int32_t end_of_last = 0;
  // The records lie one after the other behind the offset table, in word
  // number order: each begins at or after the end of the one before, so
  // that no byte of the file is read as two records (the texts read are
  // never more than the file holds).
  int64_t free_from = kHeaderSize + 4 * static_cast<int64_t>(fTypeEntries);
  for (int32_t w = 0; w < fTypeEntries; ++w) {
    MyYieldProcess();
    int32_t pos;
    std::memcpy(&pos, mem.Bytes().data() + kHeaderSize + 4 * static_cast<int64_t>(w), 4);
    if (pos < free_from || static_cast<int64_t>(pos) + 24 > size) return false;
    auto rec = std::make_unique<TIndexTypeRec>();
    std::memcpy(static_cast<TIndexTypeRecDisk*>(rec.get()), mem.Bytes().data() + pos, 24);
    if (rec->word_type_num != static_cast<uint32_t>(w)) return false;
    mem.Seek(pos + 24);
    try {
      rec->w = fUnicode ? ReadAString(mem)
                        : CodePageToUtf8(ReadAString8(mem), LCIDToCodePage(TypeIndexTree.fLCID));
    } catch (const EStreamError&) {
      return false;
    }
    free_from = mem.Position();
    if ((w + 1) % 1024 == 0)
      Progress().OverallPercent(static_cast<int32_t>((w + 1) * 100LL / fTypeEntries));
    total += rec->freq;
    if (w == fTypeEntries - 1) end_of_last = static_cast<int32_t>(mem.Position());
    if (rec->freq < min_freq) continue;
    if (rec->freq < least_frequent_entry_showing) least_frequent_entry_showing = rec->freq;
    TypeIndexTree.Add(std::move(rec));
  }
  TypeIndexTree.fTotal_tokens = TokenIndexTree.fTotal_tokens = total;
  ts.fGridHeadingsStart = end_of_last;
  mem.Seek(end_of_last);
  if (!ts.fGridHeadings.ReadFromStream(mem)) return false;
  if (!ts.fNotes.ReadFromStream(mem)) return false;
  Progress().ClearBarsOnly();
  return true;
}

}  // namespace skein
