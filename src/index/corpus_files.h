// Finding the texts of a corpus.
//
// Each input is a file or a folder. A file named on its own is taken
// whatever its name; a folder is searched recursively (entries whose names
// start with '.' and symbolic links to folders are left out) for files whose
// name matches the include pattern, a shell glob matched case-insensitively
// ("*.txt" matches "A.TXT"). The files of a folder come in the byte order of
// their paths below it; the inputs keep the order they were given in. A file
// reached twice is taken once. Paths are absolute and normalised.
#pragma once

#include <string>
#include <vector>

namespace skein {

// Raises EMorvane naming the input when it does not exist or cannot be
// searched.
std::vector<std::string> CollectCorpusFiles(const std::vector<std::string>& inputs,
                                            const std::string& include);

// True when the file name (without folder) matches the glob pattern.
bool MatchesIncludePattern(const std::string& filename, const std::string& pattern);

}  // namespace skein
