/*
 * Carries search requests from one tool to another through a stream: the list writes its
 * inclusions and, if asked, the statistics, and each entry then writes its own parts. Reading
 * follows the same order, because the inclusions decide which parts an entry has and nothing in
 * the entry itself marks them. On the reading side the jumps' file numbers are turned into source
 * paths through the statistics list.
 */
#include "output/tell_concord_list.h"

#include <algorithm>

#include "output/source_texts.h"
#include "runtime/message_dialog.h"
#include "runtime/messages.h"
#include "runtime/stream_forms.h"
#include "runtime/text.h"

namespace skein {

namespace {
constexpr int32_t kSourceTextsHelpTopic = 3390;
}  // namespace

// ---- TConcordJumpToList

void TConcordJumpToList::SortByBytePosition() {
  std::stable_sort(items.begin(), items.end(),
                   [](const TConcordJumpTo& a, const TConcordJumpTo& b) {
                     return a.byte_position < b.byte_position;
                   });
}

TMVLongintList TConcordJumpToList::Filenumbers() const {
  TMVLongintList out;
  for (const TConcordJumpTo& j : items) out.AddOne(j.file_number);
  std::vector<int32_t>& v = out.Values();
  // Sorting has to come first, as std::unique drops only neighbouring duplicates: 3, 1, 3 becomes
  // 1, 3, 3 and then 1, 3.
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return out;
}

// ---- TContextWideStringList

void TContextWideStringList::SaveToStream(TStream& s) const {
  s.WriteValue<int32_t>(Count());
  for (const std::string& w : items) WriteAString(s, w);
}

void TContextWideStringList::ReadFromStream(TStream& s) {
  items.clear();
  const int32_t n = ReadCheckedCount(s, 4);
  for (int32_t i = 0; i < n; ++i) items.push_back(ReadAString(s));
}

// ---- TConcordInfoClass

const TConcordInclusionsRec& TConcordInfoClass::Inclusions() const {
  // The cast is unchecked: an entry's owner must be a TTellConcordList, and its inclusions must
  // not change between writing the preliminaries and writing the entries.
  return static_cast<const TTellConcordList*>(PertenceA)->inclusions;
}

void TConcordInfoClass::SaveToStream(TStream& s) {
  const TConcordInclusionsRec& inc = Inclusions();
  s.WriteValue(data.head);
  if (inc.include_context_words == 1) data.context_words.SaveToStream(s);
  if (inc.include_jumps == 1) {
    // The sort changes the entry itself, so indexes into the jump list taken before saving may no
    // longer fit. File numbers play no part: (file 2, byte 10) comes before (file 0, byte 50).
    if (data.jumplist.Count() >= 2) data.jumplist.SortByBytePosition();
    // The count is written even when it is 0, since the reader expects one whenever jumps are
    // included.
    s.WriteValue<int32_t>(data.jumplist.Count());
    if (data.jumplist.Count() > 0)
      s.WriteBuffer(data.jumplist.items.data(),
                    static_cast<int64_t>(data.jumplist.items.size() * sizeof(TConcordJumpTo)));
  }
  WriteAString(s, data.word);
}

void TConcordInfoClass::ReadFromStream(TStream& s) {
  const TConcordInclusionsRec& inc = Inclusions();
  // Lists left out by the inclusions are not touched below, so without this they would keep their
  // earlier contents.
  ClearLists();
  data.head = s.ReadValue<TConcordInfoHead>();
  if (inc.include_context_words == 1) data.context_words.ReadFromStream(s);
  if (inc.include_jumps == 1) {
    // The count is checked before the resize, so that memory is not reserved on the word of an
    // unchecked number. The jumps are then read as one block, 3 of them being 24 bytes.
    const int32_t n = ReadCheckedCount(s, sizeof(TConcordJumpTo));
    data.jumplist.items.resize(static_cast<size_t>(n));
    if (n > 0)
      s.ReadBuffer(data.jumplist.items.data(), static_cast<int64_t>(n) * sizeof(TConcordJumpTo));
  }
  data.word = ReadAString(s);
}

// ---- TTellConcordList

TTellConcordList::TTellConcordList(uint8_t create_tool, uint8_t use_tool)
    : TBaseInterToolList(create_tool, use_tool) {
  fEntriesClass = &TConcordInfoClass::CreateBlank;
}

void TTellConcordList::Clear() {
  TBaseInterToolList::Clear();
  // Only a pointer to the list's own statistics is dropped; one to the index's list stays. The
  // comparison must come before the reset, which frees the object pointed to.
  if (read_stats_ && TellConcordStats == read_stats_.get()) TellConcordStats = nullptr;
  read_stats_.reset();
}

std::string TTellConcordList::TempFilename() const {
  return SuiteTempFolder() + "/" + Tool_Name(fCreateTool) + "_" + Tool_Name(fUseTool) + ".dat";
}

bool TTellConcordList::SavedPreliminaries(TStream& s) {
  s.WriteValue(inclusions);
  // Statistics that are asked for but not set make the save fail, after the inclusions have
  // already been written.
  if (inclusions.include_stats == 1) return TellConcordStats && TellConcordStats->SaveToStream(s);
  return true;
}

bool TTellConcordList::SavedAnItem(TStream& s, int32_t index) {
  Entry(index).SaveToStream(s);
  return true;
}

bool TTellConcordList::ReadPreliminaries(TStream& s) {
  if (!s.TryRead(inclusions)) return false;
  // The four flags are Booleans: any other byte is not a request file.
  for (uint8_t b : {inclusions.free_stats, inclusions.include_context_words,
                    inclusions.include_stats, inclusions.include_jumps})
    if (b > 1) return false;
  if (inclusions.include_stats == 1) {
    read_stats_ = std::make_unique<TMVStatsList>();
    // From here the public pointer refers to the list owned by read_stats_, and it does so even if
    // the read below fails. Without included statistics the pointer keeps its earlier value.
    TellConcordStats = read_stats_.get();
    return read_stats_->ReadFromStream(s);
  }
  return true;
}

bool TTellConcordList::ReadAnItem(TStream& s, int32_t index) {
  Entry(index).ReadFromStream(s);
  return true;
}

int32_t TTellConcordList::CheckWhetherAllFilesExist() {
  if (!TellConcordStats) return -1;
  const TMVStatsList& stats = *TellConcordStats;
  const int32_t total = stats.NumberOfTexts();
  int32_t found = 0;
  for (int32_t i = 0; i < total; ++i)
    if (DriveAndFileExist(SourceTextPath(stats, i))) ++found;
  // An empty statistics list has found equal to total at 0; the second condition sends it to the
  // "none found" warning.
  if (found >= total && found > 0) return found;
  TMessageDlgRequest r;
  r.type = TMsgDlgType::warning;
  r.help_topic = kSourceTextsHelpTopic;
  if (found == 0) {
    r.text = MsgFmt("MVNoneOfNSourceTextsFound", IntToDecStr(total));
    r.buttons = mbOK | mbHelp;
    r.unattended = TModalResult::ok;
    FormCentredMessageDlg(r);
    return 0;
  }
  r.text = MsgFmt("MVOnlyNmanyOfNSourceTextsFound", IntToDecStr(found), IntToDecStr(total));
  r.buttons = mbYes | mbNo | mbHelp;
  r.unattended = TModalResult::no;
  // With 3 of 5 texts found, No returns 3 and Yes returns 0, so a caller can treat 0 as "do not go
  // on" in both cases.
  return FormCentredMessageDlg(r) == TModalResult::yes ? 0 : found;
}

std::vector<std::string> TTellConcordList::SubSetOfOtherToolRequestFiles(
    const TConcordJumpToList& jumps) const {
  std::vector<std::string> files;
  const TMVLongintList numbers = jumps.Filenumbers();
  for (int32_t f : numbers.Values()) {
    if (!TellConcordStats || f < 0 || f >= TellConcordStats->NumberOfTexts())
      throw EMorvane("Text filename handling error");
    // A refused name adds an empty string, so the result still has one element for each distinct
    // file number.
    files.push_back(SourceTextPath(*TellConcordStats, f));
  }
  return files;
}

std::vector<std::string> TTellConcordList::OtherToolRequestFiles() const {
  // All jumps are pooled before the numbers are made distinct, so a text used by several entries
  // comes out once: entries with texts 2, 0 and 2 give the paths of 0 and 2.
  TConcordJumpToList all;
  for (int32_t i = 0; i < Count(); ++i)
    for (const TConcordJumpTo& j : Entry(i).data.jumplist.items) all.Add(j);
  return SubSetOfOtherToolRequestFiles(all);
}

}  // namespace skein
