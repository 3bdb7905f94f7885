/*
 * Keeps the word lists of the current tool in step with the settings, which say what file each
 * kind uses and whether it is loaded. ListKindStatus compares settings and store and reads a file
 * only when they differ; LoadListKind and UnloadListKind change both sides and save the settings.
 * These three work under one lock. A file that failed is remembered by name, so that asking for
 * the status again does not read it again.
 */
#include "runtime/loaded_lists.h"

#include <array>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "runtime/front_end.h"
#include "runtime/log.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/text.h"
#include "runtime/word_list_store.h"

namespace skein {

namespace {

// Held while a list is brought in line with the settings; recursive because
// reading a list yields, and the yield routine may ask for a list again.
std::recursive_mutex g_mutex;
// The file name whose reading failed in this run, and why, per kind.
std::array<std::string, kListKinds> g_failed_file, g_failed_problem;

uint32_t ListLCID() {
  textsett_rec32 ts;
  GetTextSettings(ts);
  return ts.lcid();
}

// A relative name would mean another file to a run started in another folder, so the settings get
// the absolute form. When that cannot be formed, the name is used as given.
std::string AbsoluteName(const std::string& name) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(name, ec);
  return ec ? name : p.lexically_normal().string();
}

// Loading and clearing save the settings file; a file that was read with
// problems would lose what could not be read, so it is mended first.
void RefuseIfSettingsFileHasProblems() {
  const TSettingsLoadResult& r = EnsureSettingsLoaded();
  if (r.problems.empty()) return;
  std::string text = "the settings file " + r.path +
                     " has problems; mend it first, since loading or clearing a list saves it:";
  for (const std::string& p : r.problems) text += "\n" + p;
  throw EMorvane(text);
}

void LogLoaded(bool loaded) {
  if (Logging()) AddToLogFile(Msg(loaded ? "MVListIsLoaded" : "MVListIsntLoaded"));
}

}  // namespace

TListStatus ListKindStatus(TListKind kind) {
  std::lock_guard lock(g_mutex);
  const size_t k = static_cast<size_t>(kind);
  TWordListStore& store = WordLists();
  TListStatus st;
  st.file = GetLemmaMatchStopFilename(kind);
  if (!GetListLoaded(kind)) {
    // The flag rules over the store: a list still held there is dropped, while the status goes on
    // naming the file.
    store.ClearOne(current_tool, kind);
    return st;
  }
  if (st.file.empty()) {
    st.state = TListState::unreadable;
    st.problem = std::string("the settings mark the ") + ListKindName(kind) +
                 " list as loaded but name no file for it";
    return st;
  }
  // A list read from /x/a.txt no longer matches once the settings name /x/b.txt, and goes on to be
  // read anew below.
  if (store.IsLoaded(current_tool, kind) && store.FileName(current_tool, kind) == st.file) {
    st.state = TListState::loaded;
    st.entries = store.TraversedOne(current_tool, INT32_MAX, kind);
    return st;
  }
  // A name that failed is answered from memory, without a second read or warning, until a
  // successful load, an unload or ForgetLoadedLists clears it, or another name of this kind fails
  // and takes its place.
  if (g_failed_file[k] == st.file) {
    st.state = TListState::unreadable;
    st.problem = g_failed_problem[k];
    return st;
  }
  try {
    st.entries = store.LoadedOne(current_tool, kind, st.file, ListLCID());
    st.state = TListState::loaded;
  } catch (const EWordListFile& e) {
    // Whatever the store held for this kind is dropped, so that it does not go on offering a list
    // the settings no longer name.
    store.ClearOne(current_tool, kind);
    g_failed_file[k] = st.file;
    g_failed_problem[k] = e.what();
    st.state = TListState::unreadable;
    st.problem = e.what();
    ShowListWarning(std::string("the ") + ListKindName(kind) +
                    " list named in the settings is not loaded, its file cannot be read now:\n" +
                    e.what());
  }
  return st;
}

bool ListKindLoaded(TListKind kind) {
  return ListKindStatus(kind).state == TListState::loaded;
}

int32_t LoadListKind(TListKind kind, const std::string& filename,
                     const std::function<void(int32_t)>& on_count) {
  std::lock_guard lock(g_mutex);
  RefuseIfSettingsFileHasProblems();
  const std::string file = AbsoluteName(filename);
  int32_t n = 0;
  try {
    n = WordLists().LoadedOne(current_tool, kind, file, ListLCID(), on_count);
  } catch (...) {
    // A failed read can leave the earlier list in use, so the log gets the state that holds now
    // rather than the failure of this attempt.
    LogLoaded(GetListLoaded(kind) && WordLists().IsLoaded(current_tool, kind));
    throw;
  }
  const size_t k = static_cast<size_t>(kind);
  g_failed_file[k].clear();
  g_failed_problem[k].clear();
  // The settings change only after the read has succeeded, so an error above leaves the old file
  // name and flag as they were, in memory and on disk.
  SetLemmaMatchStopFilename(kind, file);
  SetListLoaded(kind, true);
  SaveSettings();
  LogLoaded(true);
  return n;
}

void UnloadListKind(TListKind kind) {
  std::lock_guard lock(g_mutex);
  RefuseIfSettingsFileHasProblems();
  WordLists().ClearOne(current_tool, kind);
  const size_t k = static_cast<size_t>(kind);
  g_failed_file[k].clear();
  g_failed_problem[k].clear();
  SetListLoaded(kind, false);
  SaveSettings();
}

void ForgetLoadedLists() {
  std::lock_guard lock(g_mutex);
  WordLists().ClearAll();
  for (int k = 0; k < kListKinds; ++k) {
    g_failed_file[static_cast<size_t>(k)].clear();
    g_failed_problem[static_cast<size_t>(k)].clear();
  }
}

std::string LoadedListDescription(TListKind kind) {
  const TListStatus st = ListKindStatus(kind);
  if (st.state != TListState::loaded) return {};
  const std::string n = IntToDecStr(st.entries);
  switch (kind) {
    case lk_lemma:
      return MsgFmt("MVLemmaListUsed", st.file, n);
    case lk_match:
      return MsgFmt("MVMatchListUsed", st.file, n);
    case lk_stop:
      return MsgFmt("MVStopListUsed", st.file, n);
    case lk_relation:
      return MsgFmt("MVRelationListUsed", st.file, n,
                    Msg(GetRelationMatchWanted() ? "MVOnlyWordsInList" : "MVIgnoreWordsInList"));
  }
  return {};
}

}  // namespace skein
