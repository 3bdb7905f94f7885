// The one check of an export's target, made by both front ends before
// anything is written: an export never replaces a file of the corpus index
// set (by its name, or through another name of the same file) nor one of the
// source texts that the index names.
#pragma once

#include <string>
#include <vector>

namespace skein {

class TSkeinSession;

// The files an export must not replace: the seven files of the session's
// index set and the source text of every text of its statistics list.
std::vector<std::string> ExportKeptFiles(const TSkeinSession& session);

// Raises EMorvane, with a message naming the file and saying to choose
// another name, when `target` has the name of an index set's file or is one
// of `kept` (also through a link or another hard link to it).
void CheckExportTarget(const std::string& target, const std::vector<std::string>& kept);

}  // namespace skein
