/*
 * Writes the skein list made by SkeinListInOnePass as UTF-16 to a file, or as UTF-8 to a file or a
 * given stream. The holder's token total is set before that pass. The whole list is in memory
 * before any output starts, so a stop is checked once after the pass and writing then runs to its
 * end.
 */
#include "output/skein_list_export.h"

#include <algorithm>
#include <map>

#include "runtime/progress.h"
#include "runtime/safe_file.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

TSkeinListResult ExportSkeinList(T_WholeSkeinHolder& h, const std::string& filename,
                                 int32_t min_freq, const TSkeinListOptions& options) {
  TSkeinListResult result;
  if (!h.MainWords) return result;
  TIndexHandler& ih = *h.IndexHandler;
  ih.SetTotalTokensInIndex(ih.TokenEntries() - ih.IndexSettings.not_counted());
  GetSkeinMutualChecks(h.checks);
  Progress().ClearBarsOnly();
  // The progress display is hidden however the export ends.
  struct THide {
    ~THide() { Progress().Hide(); }
  } hide;
  result.main_words = h.MainWords->Count();

  TSkeinList list = SkeinListInOnePass(h, min_freq);
  if (list.stopped || StopRequested()) {
    result.stopped = true;
    return result;
  }
  const TMVStatsList* stats = ih.Stats();
  const char* eol = options.utf8 ? "\n" : "\r\n";
  std::string head = "\\TOTAL\\\t" + std::to_string(stats ? stats->TotalRunningWords() : 0) + eol;
  if (options.utf8) head += "Skein\tFreq.\n";
  result.lines = list.count;
  if (options.utf8) {
    // The lines are made with CR LF; the UTF-8 form has LF.
    std::string text = head;
    text.reserve(head.size() + list.lines.size());
    for (char c : list.lines)
      if (c != '\r') text += c;
    // A given stream takes precedence over the filename, which is then not used. The UTF-16 form
    // ignores the stream.
    if (options.to)
      options.to->write(text.data(), static_cast<std::streamsize>(text.size()));
    else
      WriteFileSafely(filename, text);
    return result;
  }
  // UTF-16 a few thousand lines at a time (the lines are whole characters).
  TSafeFileWriter file(filename);
  // The byte-order mark goes out once, with the head; the blocks below are converted without one.
  file.Write(Utf16LeWithBom(head));
  const std::string_view lines = list.lines;
  for (size_t at = 0; at < lines.size();) {
    size_t to = std::min(lines.size(), at + (size_t{1} << 20));
    // The cut at about 1 MiB moves forward to just after the next line feed, so no line or
    // multi-byte character is split between blocks. This relies on the last line ending in a line
    // feed too.
    to = to == lines.size() ? to : lines.find('\n', to) + 1;
    const std::u16string u = Utf8ToUtf16(lines.substr(at, to - at));
    file.Write(std::string_view(reinterpret_cast<const char*>(u.data()), 2 * u.size()));
    at = to;
  }
  file.Commit();
  return result;
}

}  // namespace skein
