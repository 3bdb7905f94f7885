#include "skein/skein_holder.h"

#include <ctime>
#include <sstream>

#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "skein/lookup_word.h"

namespace skein {

T_WholeSkeinHolder::T_WholeSkeinHolder(TOnGetCentreOfMainForm on_centre,
                                       TOnMainListEntriesKnown on_entries_known,
                                       TOnDudFile on_dud_file, const textsett_rec32& text_settings,
                                       bool using_stoplist, bool using_lemmalist,
                                       TTextTagHandler* tag_handler,
                                       TTagsToTranslateList* translate_list)
    : TMorvaneholder(std::move(on_centre), std::move(on_entries_known), std::move(on_dud_file),
                     text_settings, using_stoplist, using_lemmalist, tag_handler, translate_list) {
  words_used_count = 0;
  GetSkeinSettings(skein_settings);
  DetailedClusterList = std::make_unique<TStrAndClusterDetailsList>(this, 0);
}

T_WholeSkeinHolder::~T_WholeSkeinHolder() {
  DetailedClusterList.reset();
  IndexHandler.reset();
  base_pairs_index.reset();
}

void T_WholeSkeinHolder::SetBasePairsFilename(const std::string& file_name) {
  fBasePairsFilename = ChangeFileExt(file_name, ".base_pairs");
}

bool T_WholeSkeinHolder::StartAnIndexHandler(const std::string& filename,
                                             TIndexFileOpeningMode mode) {
  IndexHandler =
      std::make_unique<TIndexHandler>(this, SkeinStats, filename, mode, wordlist_settings);
  IndexHandler->fTextTagHandler = TextTagHandler;
  return true;
}

int32_t T_WholeSkeinHolder::BasePairsEntries() {
  if (base_pairs_index) return base_pairs_index->entries;
  if (!DriveAndFileExist(fBasePairsFilename)) return 0;
  base_pairs_index =
      std::make_unique<TBasePairsIndex>(this, fBasePairsFilename, fmOpenReadWriteShared);
  return base_pairs_index->entries;
}

void T_WholeSkeinHolder::OpenStore() {
  if (!base_pairs_index)
    base_pairs_index =
        std::make_unique<TBasePairsIndex>(this, fBasePairsFilename, fmOpenReadWriteShared);
}

void T_WholeSkeinHolder::UpdateSettingsFromTextbuf(int tag) {
  TMorvaneholder::UpdateSettingsFromTextbuf(tag);
  GetSkeinSettings(skein_settings);
  GetSkeinMutualChecks(checks);
}

namespace {
const char* kStopAtIds[] = {"MVNoLimits",          "MVStopAtPunctuation", "MVStopAtSentenceBre",
                            "MVStopAtParagraphBr", "MVStopAtHeadingBrea", "MVStopAtSectionBrea",
                            "MVStopAtEndOfText"};

std::string Today() {
  std::time_t t = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%x", std::localtime(&t));
  return buf;
}
}  // namespace

std::string StopAtName(uint8_t stop_at) {
  return Msg(stop_at <= 6 ? kStopAtIds[stop_at] : kStopAtIds[0]);
}

void T_WholeSkeinHolder::AddSettingsNotes(TMorvaneStringlist& notes) {
  notes.Add(MsgFmt("MVLanguageUsed", ftextsettings.language_name()));
  if (!IndexHandler) return;
  const wordlist_index_settings_rec& s = IndexHandler->IndexSettings;
  notes.Add(MsgFmt("MVSpanSetting", s.relations().span()));
  notes.Add(MsgFmt("MVStopAt", StopAtName(s.relations().stop_at())));
  std::ostringstream pct;
  pct << s.excluding_percent();
  notes.Add(MsgFmt("MVExcludingXPercentFreq", pct.str()) + "\r" + Msg("MVComputed") + " " +
            Today());
}

std::string T_WholeSkeinHolder::WordFromWordnumber(uint32_t x) const {
  if (!IndexHandler) return {};
  return TIndexHandler::WidestringFromPointer(IndexHandler->WordFromWordType(x));
}

void T_WholeSkeinHolder::SetLookupSearchRec(const std::string& text) {
  fSearchWordItems.clear();
  fSearchWordItems.push_back(text);
}

bool T_WholeSkeinHolder::SearchWordFoundInContext(const std::string& context) {
  fsearch_word_found = false;
  for (const auto& item : fSearchWordItems)
    if (LookupWordFoundIn(item, context)) fsearch_word_found = true;
  return fsearch_word_found;
}

std::unique_ptr<T_WholeSkeinHolder> NewHolderForIndex(const std::string& tokens_name) {
  textsett_rec32 ts;
  GetTextSettings(ts);
  auto h = std::make_unique<T_WholeSkeinHolder>(nullptr, nullptr, nullptr, ts, false, false,
                                                nullptr, nullptr);
  h->SetBasePairsFilename(tokens_name);
  h->StartAnIndexHandler(tokens_name, 2);
  return h;
}

}  // namespace skein
