#include "runtime/morvane_holder.h"

#include <ctime>

#include "runtime/loaded_lists.h"
#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/yield.h"

namespace skein {

std::string ListTypeDisplayName(uint8_t list_type) {
  switch (list_type) {
    case lt_statistics:
      return "Statistics";
    case lt_corpus_index:
      return "Corpus index";
    case lt_relations:
      return "Relationships";
    case lt_skeins:
      return "Skeins";
    default:
      return "List";
  }
}

namespace {
std::string NowText() {
  std::time_t t = std::time(nullptr);
  char buf[64];
  std::strftime(buf, sizeof buf, "%x %X", std::localtime(&t));
  return buf;
}
}  // namespace

TMorvaneholder::TMorvaneholder(TOnGetCentreOfMainForm on_centre,
                               TOnMainListEntriesKnown on_entries_known, TOnDudFile on_dud_file,
                               const textsett_rec32& text_settings, bool using_stoplist,
                               bool using_lemmalist, TTextTagHandler* tag_handler,
                               TTagsToTranslateList* translate_tag_handler)
    : TextTagHandler(tag_handler),
      TextTranslateTagHandler(translate_tag_handler),
      fstart_time(std::chrono::steady_clock::now()),
      fOnGetCentreOfMainForm(std::move(on_centre)),
      fOnMainListEntriesKnown(std::move(on_entries_known)),
      fOnDudFile(std::move(on_dud_file)),
      Using_Stoplist(using_stoplist),
      Using_Lemmalist(using_lemmalist) {
  ftextsettings = text_settings;
}

TMorvaneholder::~TMorvaneholder() {
  if (Logging()) AddToLogFile("Closing Notes & lists");
}

void TMorvaneholder::AddSettingsNotes(TMorvaneStringlist&) {}

void TMorvaneholder::StartTiming() {
  fstart_time = std::chrono::steady_clock::now();
}

double TMorvaneholder::ElapsedTime(bool reset_time) {
  auto now = std::chrono::steady_clock::now();
  double s = std::chrono::duration<double>(now - fstart_time).count();
  if (reset_time) fstart_time = now;
  return s;
}

std::pair<int, int> TMorvaneholder::CentreOfMainForm() const {
  return fOnGetCentreOfMainForm ? fOnGetCentreOfMainForm() : std::pair<int, int>{0, 0};
}

void TMorvaneholder::AddNotes(int number, const std::string& filename, const std::string& message) {
  SetStandardNotes(fNotes, number, filename, message);
}

void TMorvaneholder::SetStandardNotes(TMorvaneStringlist& notes, int number,
                                      const std::string& filename, const std::string& message) {
  std::string first = ListTypeDisplayName(fthis_list) + "\r\n";
  if (batch_mode) first += "# " + std::to_string(number) + "\r\n";
  notes.SetText(first);
  if (!filename.empty()) notes.Add(filename);
  if (!message.empty()) notes.Add(message);
  notes.Add(MsgFmt("MVUserDateVersion", UserName(), NowText(), GetVersionText()));
  if (mixed_text_formats) {
    notes.Add("\t" + Msg("MVMixedTextFormats"));
  } else {
    const auto& f = AllFileHandledInfo;
    if (f.html) notes.Add("\t" + Msg("MVHTML"));
    if (f.zipped) notes.Add("\t" + Msg("MVZippedText"));
    if (f.unicode) notes.Add("\t" + Msg("MVUnicode"));
    if (f.utf8) notes.Add("\t" + Msg("MVUTF8"));
    if (f.converted) notes.Add("\t" + MsgFmt("MVConvertedTo", Msg("MVUnicode")));
  }
  if (std::string header = GetEndOfTextHeader(); !header.empty())
    notes.Add("\t" + MsgFmt("MVDocumentHeader", header) + " (" + MsgFmt("MVCutInNTexts", 0) + ")");
  if (ftextsettings.ignore_tags())
    notes.Add("\t" + MsgFmt("MVIgnoreTags", ftextsettings.ignore_tag_type(), 0));
  AddTagNotes(notes);
  if (ftextsettings.select_within()) notes.Add("\t" + Msg("MVSelectingWithin"));
  if (ftextsettings.select_between()) notes.Add("\t" + Msg("MVSelectingBetween"));
  for (int kind = 0; kind < kListKinds; ++kind)
    if (std::string d = LoadedListDescription(static_cast<TListKind>(kind)); !d.empty())
      notes.Add("\t" + d);
  AddSettingsNotes(notes);
}

void TMorvaneholder::AddOneDuringMainComputationNote(const std::string& message) {
  if (!message.empty()) fNotes.Add("\t" + message);
}

void TMorvaneholder::AddOneLaterNote(const std::string& message) {
  if (message.empty()) return;
  fNotes.Add(MsgFmt("MVLaterNote", UserName(), NowText()));
  AddOneDuringMainComputationNote(message);
}

void TMorvaneholder::CheckWhetherLogging() {
  SetLogFilename(GetLogFilename());
  SetLoggingWanted(GetLogging());
}

void TMorvaneholder::UpdateSettingsFromTextbuf(int tag) {
  SetLoggingWanted(GetLogging());
  if (GetLogging()) SetLogFilename(GetLogFilename());
  if (tag == 233) ReCheckTags();
  GetTextSettings(ftextsettings);
}

}  // namespace skein
