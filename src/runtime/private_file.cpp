#include "runtime/private_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/safe_file.h"
#include "runtime/text.h"

namespace skein {

void CheckPrivateFolder(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    throw EMorvane("cannot use the folder " + folder + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) throw EMorvane("not a folder: " + folder);
  if (st.st_uid != ::geteuid())
    throw EMorvane("the folder " + folder +
                   " belongs to another user; files are not written there");
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    throw EMorvane("the folder " + folder +
                   " may be written to by other users; files are not written there (make it "
                   "private: chmod go-w)");
}

void WritePrivateFile(const std::string& path, std::string_view bytes) {
  CheckPrivateFolder(ExtractFileDir(path).empty() ? std::string(".") : ExtractFileDir(path));
  TSafeFileWriter file(path, S_IRUSR | S_IWUSR);
  file.Write(bytes);
  file.Commit();
}

}  // namespace skein
