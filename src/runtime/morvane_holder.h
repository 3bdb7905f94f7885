// TMorvaneholder: the base of result holders. It owns one tool's results
// together with a copy of the settings they were made with, the notes that
// describe how they were made, and refers to the tag handlers the window owns.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "runtime/notes_list.h"
#include "runtime/settings_records.h"
#include "runtime/signature.h"

namespace skein {

class TTextTagHandler;
class TTagsToTranslateList;

using TOnGetCentreOfMainForm = std::function<std::pair<int, int>()>;
using TOnMainListEntriesKnown = std::function<void(int)>;
using TOnDudFile = std::function<void(const std::string&)>;

// The text-format flags of the last text file handled (text-reading tools).
struct TAllFileHandledInfo {
  bool html = false, zipped = false, unicode = false, utf8 = false, converted = false;
};

class TMorvaneholder {
 public:
  TMorvaneholder(TOnGetCentreOfMainForm on_centre, TOnMainListEntriesKnown on_entries_known,
                 TOnDudFile on_dud_file, const textsett_rec32& text_settings, bool using_stoplist,
                 bool using_lemmalist, TTextTagHandler* tag_handler,
                 TTagsToTranslateList* translate_tag_handler);
  virtual ~TMorvaneholder();
  TMorvaneholder(const TMorvaneholder&) = delete;
  TMorvaneholder& operator=(const TMorvaneholder&) = delete;

  // Appends the holder's own settings lines; called last by SetStandardNotes.
  virtual void AddSettingsNotes(TMorvaneStringlist& notes);
  // Settings refresh: logging state; tags when tag is 233; text settings.
  virtual void UpdateSettingsFromTextbuf(int tag);

  void StartTiming();
  // Seconds since timing started; restarts timing when asked.
  double ElapsedTime(bool reset_time = false);

  void AddNotes(int number, const std::string& filename, const std::string& message);
  void SetStandardNotes(TMorvaneStringlist& notes, int number, const std::string& filename,
                        const std::string& message);
  void AddOneDuringMainComputationNote(const std::string& message);
  void AddOneLaterNote(const std::string& message);
  void CheckWhetherLogging();
  void ReCheckTags();

  void SetThisList(uint8_t lt) { fthis_list = lt; }
  const textsett_rec32& TextSettings() const { return ftextsettings; }
  void SetTextSettings(const textsett_rec32& t) { ftextsettings = t; }
  TMorvaneStringlist& Notes() { return fNotes; }
  // Whether a stop list and a lemma list were loaded when the holder was made.
  bool UsingStoplist() const { return Using_Stoplist; }
  bool UsingLemmalist() const { return Using_Lemmalist; }
  const TMorvaneStringlist& Notes() const { return fNotes; }
  std::pair<int, int> CentreOfMainForm() const;

  TTextTagHandler* TextTagHandler = nullptr;
  TTagsToTranslateList* TextTranslateTagHandler = nullptr;

 protected:
  // The tag lines of the standard notes (tags to translate, keep, exclude).
  void AddTagNotes(TMorvaneStringlist& notes);

  std::chrono::steady_clock::time_point fstart_time;
  uint8_t fthis_list = 0;
  textsett_rec32 ftextsettings;
  TMorvaneStringlist fNotes;
  TOnGetCentreOfMainForm fOnGetCentreOfMainForm;
  TOnMainListEntriesKnown fOnMainListEntriesKnown;
  TOnDudFile fOnDudFile;
  TAllFileHandledInfo AllFileHandledInfo;
  bool batch_mode = false;
  bool mixed_text_formats = false;
  bool Using_Stoplist = false;
  bool Using_Lemmalist = false;
};

// The display name of a list type, as the notes' first line shows it.
std::string ListTypeDisplayName(uint8_t list_type);

}  // namespace skein
