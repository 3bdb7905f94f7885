#include "skein/relation_lists.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "runtime/errors.h"
#include "runtime/loaded_lists.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/text.h"

namespace skein {

std::string RelationChoicesRefusal(bool text_file_chosen, const std::string& text_file,
                                   uint8_t stoplist_mode, uint8_t tool) {
  if (text_file_chosen && !DriveAndFileExist(text_file)) return MsgFmt("MVFailedToFind", text_file);
  if (stoplist_mode != 0 && tool != tool_controller && !ListKindLoaded(lk_stop))
    return Msg("MVNoStopList");
  return {};
}

TRelationWordListLoad LoadRelationWordList(const std::string& file, bool only_words_in_list,
                                           const std::function<void(int32_t)>& on_count) {
  TRelationWordListLoad r;
  if (!DriveAndFileExist(file)) return r;
  r.attempted = true;
  try {
    r.entries = LoadListKind(lk_relation, file, on_count);
  } catch (const EWordListFile& e) {
    r.error = e.what();
    return r;
  }
  SetRelationMatchWanted(only_words_in_list);
  SaveSettings();
  return r;
}

void ClearRelationWordList() {
  UnloadListKind(lk_relation);
}

std::string RelationWordListFileToEdit(const std::string& named) {
  if (DriveAndFileExist(named)) return named;
  std::string name = ExtractFileName(named);
  if (name.empty()) name = "relation words.txt";
  const std::string path = GetUserReadWriteFolder() + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return path;
    throw EMorvane("cannot make " + path + ": " + std::strerror(errno));
  }
  static const char kFirstLine[] = "# relation word list: one word a line\n";
  const bool written =
      ::write(fd, kFirstLine, sizeof kFirstLine - 1) == static_cast<ssize_t>(sizeof kFirstLine - 1);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) throw EMorvane("cannot write " + path);
  return path;
}

}  // namespace skein
