// Which word lists of this tool are loaded, the same in every run.
//
// The settings store keeps, for each list kind, the list's file name and a
// "loaded" flag (fields lists.KIND_file and lists.KIND_loaded); they are the
// whole state. Loading and clearing a list change them and save the settings
// file at once, so that the next run, of the command or of the desktop
// program, finds the same lists.
//
// In a run, a list counts as loaded when its flag is on and its file reads
// as a list of its kind. The file is read into the word-list store
// (runtime/word_list_store.h, under `current_tool`) the first time the run
// needs the list, and read again when the settings name another file; a file
// edited after it was loaded is thus read as it is now by the next run. A
// list whose flag is on but whose file can no longer be read counts as not
// loaded, and the problem goes to the front end's ListWarning, once per file
// name and run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/word_list.h"

namespace skein {

enum class TListState {
  not_loaded,  // the flag is off
  loaded,
  unreadable,  // the flag is on, but the file (or its name) is missing or bad
};

struct TListStatus {
  TListState state = TListState::not_loaded;
  std::string file;     // the settings' file name for the kind ("" when none)
  int32_t entries = 0;  // when loaded
  std::string problem;  // when unreadable
};

// The kind's state, reading the list first when the run needs it.
TListStatus ListKindStatus(TListKind kind);
bool ListKindLoaded(TListKind kind);

// Reads the file as the list of this kind. When it was read whole, the
// list replaces the one loaded before, the settings store the file's
// absolute name and the loaded flag, the settings file is saved, and the
// number of entries (above 0) is the answer. Otherwise nothing changes and
// the error (EWordListFile with every bad line) is raised. `on_count` as for
// ReadWordListFile. Logs "list is loaded" or "list is not loaded".
// Raises EMorvane, before anything is read, when the settings file was read
// with problems: saving it would drop what could not be read.
int32_t LoadListKind(TListKind kind, const std::string& filename,
                     const std::function<void(int32_t)>& on_count = {});
// The list is no longer loaded: the store drops it, the flag goes off (the
// file name stays) and the settings file is saved (refused as for
// LoadListKind when the settings file was read with problems).
void UnloadListKind(TListKind kind);

// As at the start of a run: the lists read so far and the problems reported
// are forgotten, and each list is read again from its file when next needed
// (the desktop program after the settings were changed from outside).
void ForgetLoadedLists();

// The notes' description of a loaded list ("stop list /x/stop.txt (312
// words)"); "" when the kind is not loaded.
std::string LoadedListDescription(TListKind kind);

}  // namespace skein
