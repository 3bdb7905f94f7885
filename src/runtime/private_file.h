// Files that only their user may read, written into a private folder.
//
// A file that hands data from one tool to another (the request file of the
// concordance) lives in the suite's temporary folder under a fixed name. It
// is written so that no other user can read it, replace it or make the
// writer write somewhere else:
// - the folder must be a folder of this user that no group or other user
//   may write to (otherwise EMorvane, naming it and why);
// - the bytes are written as every file is (runtime/safe_file.h: a new
//   file with a random name, renamed over the fixed name once complete,
//   never following a link), with mode 0600.
// A failure removes the new file, leaves the old one as it was and raises
// EMorvane naming the file.
#pragma once

#include <string>
#include <string_view>

namespace skein {

// Raises EMorvane unless `folder` is a folder owned by this user that
// neither its group nor others may write to.
void CheckPrivateFolder(const std::string& folder);

// Writes `bytes` as the file `path` (mode 0600) in a private folder.
void WritePrivateFile(const std::string& path, std::string_view bytes);

}  // namespace skein
