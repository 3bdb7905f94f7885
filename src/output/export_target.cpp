#include "output/export_target.h"

#include <filesystem>

#include "output/source_texts.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "skein/session.h"

namespace skein {

std::vector<std::string> ExportKeptFiles(const TSkeinSession& session) {
  std::vector<std::string> kept;
  const std::string& tokens = session.TokensName();
  for (const char* ext :
       {".tokens", ".types", ".stats", ".markup", ".base_pairs", ".base_index", ".base_index_sk"})
    kept.push_back(ChangeFileExt(tokens, ext));
  const T_WholeSkeinHolder& h = session.Holder();
  const TMVStatsList* stats = h.IndexHandler ? h.IndexHandler->Stats() : nullptr;
  if (stats)
    for (int32_t i = 0; i < stats->NumberOfTexts(); ++i) {
      try {
        kept.push_back(SourceTextPath(*stats, i));
      } catch (const std::exception&) {
        // a text whose name leads nowhere is no file to keep
      }
    }
  return kept;
}

void CheckExportTarget(const std::string& target, const std::vector<std::string>& kept) {
  CheckOutputFile(target, {});
  std::error_code ec;
  if (!std::filesystem::exists(target, ec)) return;
  for (const std::string& file : kept)
    if (std::filesystem::equivalent(target, file, ec))
      throw EMorvane("will not write " + target + ": it is " + file +
                     (IsIndexSetFile(file) ? ", a file of the corpus index"
                                           : ", a source text of the corpus index") +
                     "; choose another name");
}

}  // namespace skein
