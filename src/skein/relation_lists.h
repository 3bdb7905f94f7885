// The word lists behind the relationship choices: the rules under which the
// choices may not be stored, and the relation word list that the "Load",
// "Clear" and "Edit" buttons work on. The dialog calls these; they show
// nothing themselves.
#pragma once

#include <cstdint>
#include <string>

namespace skein {

// Why the choices may not be stored, as the message to show; "" when they
// may. In this order:
// - the words come from a plain-text file (`text_file_chosen`) and no
//   existing file is named: MVFailedToFind with the name;
// - the stop list is to filter words (`stoplist_mode` 1 to 3) but no stop
//   list is loaded, and `tool` is not the controller: MVNoStopList.
std::string RelationChoicesRefusal(bool text_file_chosen, const std::string& text_file,
                                   uint8_t stoplist_mode, uint8_t tool);

struct TRelationWordListLoad {
  bool attempted = false;  // false: the file does not exist, nothing was done
  int32_t entries = 0;     // above 0 when the list was loaded
  std::string error;       // when it was not: every bad line ("FILE:LINE: what")
};

// "Load": reads the file as this tool's relation word list
// (LoadListKind); when it loaded, also stores the "relate to" choice. A
// file that does not exist does nothing; a bad one leaves the list loaded
// before as it was. Raises EMorvane as LoadListKind does for a settings file
// read with problems.
TRelationWordListLoad LoadRelationWordList(const std::string& file, bool only_words_in_list);
// "Clear": the relation word list is no longer loaded.
void ClearRelationWordList();

// "Edit": the file to open in a text editor. The named file when it exists;
// otherwise a file of the same name ("relation words.txt" when none is
// named) in the user's read-write folder, made there with one comment line
// when it does not exist yet (an existing file is never written over).
// Raises EMorvane when it cannot be made.
std::string RelationWordListFileToEdit(const std::string& named);

}  // namespace skein
