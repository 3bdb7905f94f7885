// Show Details: the lines the lemma forms window lists for rows of the
// details tree.
//
// For each row of the selection set (TDetailsTree::SelectionSet) that stands
// for a variant with occurrences, one line: the variant's words joined with
// "-" and its number of occurrences, "a-b-c (12)". After them, the names
// (without folder) of the source texts those occurrences start in, each
// once, letter case ignored, in the order first met. An occurrence whose
// text number falls outside the index's statistics list adds no name.
//
// Reads one skein record and one token record per occurrence; serves the
// yield routine once per row and per occurrence and ends early when the
// stop level rises (the lines so far are kept).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skein {

class T_WholeSkeinHolder;
class TDetailsTree;

struct TShowDetailsResult {
  std::vector<std::string> variant_lines;  // one per variant row, in set order
  std::vector<std::string> file_names;     // the source texts, in order first met
  int32_t rows = 0;                        // rows of the selection set
  bool stopped = false;

  // The variant lines, then the file names: what the window lists.
  std::vector<std::string> Lines() const;
};

TShowDetailsResult ShowDetails(T_WholeSkeinHolder& holder, const TDetailsTree& tree,
                               const std::vector<int32_t>& selected);

}  // namespace skein
