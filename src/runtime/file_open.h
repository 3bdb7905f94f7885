// Opening existing files so that a planted name cannot turn the program
// against its user.
//
// Reading: the file is opened without blocking and must be a regular file;
// a FIFO, a device or a socket under the name is refused at once (a plain
// open of a FIFO would wait for a writer for ever). Symbolic links are
// followed: a text or an index may well be reached through one.
//
// Updating (a file opened read-write and changed in place, as the skein
// step appends to ".base_pairs"): the last part of the name must not be a
// symbolic link (O_NOFOLLOW), and the file must be a regular file of this
// user with no other name (one hard link), all checked on the open
// descriptor, so that nothing can be swapped in between the check and the
// writes. A file that fails is refused with a message saying why; it is not
// changed.
//
// Both raise EStreamError naming the file; the descriptor is close-on-exec
// and in blocking mode.
#pragma once

#include <string>

namespace skein {

int OpenRegularFileForReading(const std::string& path);

// create_missing: a missing file is made (empty, mode 0666 less the umask)
// with O_CREAT | O_EXCL | O_NOFOLLOW, so that a name planted in the
// meantime is never opened.
int OpenOwnFileForUpdate(const std::string& path, bool create_missing);

}  // namespace skein
