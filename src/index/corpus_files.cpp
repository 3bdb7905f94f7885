#include "index/corpus_files.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "runtime/errors.h"

namespace skein {

namespace fs = std::filesystem;

bool MatchesIncludePattern(const std::string& filename, const std::string& pattern) {
  return ::fnmatch(pattern.c_str(), filename.c_str(), FNM_CASEFOLD) == 0;
}

namespace {

std::string Normalised(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  return (ec ? p : abs).lexically_normal().string();
}

void SearchFolder(const fs::path& folder, const std::string& include,
                  std::vector<std::string>& found) {
  std::error_code ec;
  std::vector<std::string> here;
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end;
  if (ec) throw EMorvane("cannot search folder " + folder.string() + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) throw EMorvane("cannot search folder " + folder.string() + ": " + ec.message());
    const fs::path& p = it->path();
    std::string name = p.filename().string();
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink(ec) && it->is_directory(ec)) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    if (MatchesIncludePattern(name, include)) here.push_back(Normalised(p));
  }
  std::sort(here.begin(), here.end());
  found.insert(found.end(), here.begin(), here.end());
}

}  // namespace

std::vector<std::string> CollectCorpusFiles(const std::vector<std::string>& inputs,
                                            const std::string& include) {
  std::vector<std::string> all;
  for (const auto& input : inputs) {
    std::error_code ec;
    fs::file_status st = fs::status(input, ec);
    if (ec || !fs::exists(st)) throw EMorvane("cannot read " + input + ": no such file or folder");
    if (fs::is_directory(st))
      SearchFolder(input, include, all);
    else
      all.push_back(Normalised(input));
  }
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (auto& f : all)
    if (seen.insert(f).second) files.push_back(std::move(f));
  return files;
}

}  // namespace skein
