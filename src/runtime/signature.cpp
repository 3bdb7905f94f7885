#include "runtime/signature.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "runtime/errors.h"
#include "runtime/message_dialog.h"

namespace skein {

uint8_t current_tool = tool_skein;

std::string TCheckSignature::Text() const {
  return std::string(text, std::min<size_t>(text_len, sizeof text));
}

void TCheckSignature::SetText(const std::string& s) {
  std::memset(text, 0, sizeof text);
  text_len = static_cast<uint8_t>(std::min<size_t>(s.size(), sizeof text));
  std::memcpy(text, s.data(), text_len);
}

int32_t CurrentToolSignature() {
  return kSuiteSignature;
}

std::string ListTypeSignatureText(uint8_t list_type) {
  switch (list_type) {
    case lt_statistics:
      return "MV6 statistics list";
    case lt_corpus_index:
      return "MV6 corpus index";
    case lt_relations:
      return "MV6 relations list";
    case lt_skeins:
      return "MV6 skein results";
    default:
      return {};
  }
}

TCheckSignature MakeSignature(uint8_t list_type) {
  TCheckSignature c;
  c.signature = CurrentToolSignature();
  c.size = 57;
  c.zero = 0;
  c.save_width = -1;
  c.SetText(ListTypeSignatureText(list_type));
  return c;
}

uint8_t DiskFileType(const TCheckSignature& check) {
  if (check.signature != CurrentToolSignature() || check.size != 57) return lt_none;
  std::string t = check.Text();
  for (uint8_t lt : {lt_statistics, lt_corpus_index, lt_relations, lt_skeins})
    if (t == ListTypeSignatureText(lt)) return lt;
  return lt_none;
}

bool IsAMorvane32BitFile(TMVStored_File_rec& rec) {
  rec.list_type = lt_none;
  try {
    TFileStream f(rec.filename, fmOpenReadShared);
    TCheckSignature c;
    if (f.Read(&c, sizeof c) != sizeof c) return false;
    rec.list_type = DiskFileType(c);
    return rec.list_type != lt_none;
  } catch (const std::exception&) {
    return false;
  }
}

bool DriveAndFileExist(const std::string& name) {
  if (name.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(name, ec);
}

std::string Tool_Name(uint8_t tool) {
  switch (tool) {
    case tool_concordance:
      return "Concordance";
    case tool_controller:
      return "Controller";
    case tool_skein:
      return "Skeins";
    default:
      return "Tool " + std::to_string(tool);
  }
}

std::string ToolShortExeName(uint8_t tool) {
  switch (tool) {
    case tool_concordance:
      return "concordance";
    case tool_controller:
      return "controller";
    case tool_skein:
      return "skein";
    default:
      return "tool" + std::to_string(tool);
  }
}

namespace {
void EnsurePrivateDir(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw EMorvane("cannot create the temporary folder " + dir + ": " + std::strerror(errno));
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw EMorvane("the temporary folder is not a folder: " + dir);
  if (st.st_uid != ::getuid())
    throw EMorvane("the temporary folder belongs to another user: " + dir);
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
    throw EMorvane("cannot make the temporary folder private: " + dir);
}
}  // namespace

namespace {
std::mutex g_fallback_mutex;
std::string g_fallback_for, g_fallback;  // the folder refused, the one used instead

// A fresh private folder (mkdtemp) in $TMPDIR or /tmp, used for the rest of
// the run in place of `refused`; the user is told once.
std::string FallbackFolder(const std::string& refused, const std::string& why) {
  {
    std::lock_guard<std::mutex> lock(g_fallback_mutex);
    if (g_fallback_for == refused && !g_fallback.empty()) return g_fallback;
  }
  const char* t = std::getenv("TMPDIR");
  std::string tmpl = (t && *t ? std::string(t) : std::string("/tmp")) + "/skein-" +
                     std::to_string(::getuid()) + "-XXXXXX";
  if (!::mkdtemp(tmpl.data()))
    throw EMorvane(why + "; no other temporary folder could be made either (" +
                   std::strerror(errno) + ")");
  {
    std::lock_guard<std::mutex> lock(g_fallback_mutex);
    g_fallback_for = refused;
    g_fallback = tmpl;
  }
  TMessageDlgRequest r;
  r.type = TMsgDlgType::warning;
  r.text = why + ". A new private temporary folder is used instead for this run: " + tmpl;
  FormCentredMessageDlg(r);
  return tmpl;
}
}  // namespace

std::string SuiteTempFolder() {
  if (const char* t = std::getenv("SKEIN_TEMP_DIR"); t && *t) {
    std::error_code ec;
    std::filesystem::create_directories(t, ec);
    return t;
  }
  std::string dir;
  if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x)
    dir = std::string(x) + "/skein";
  else
    dir = "/tmp/skein-" + std::to_string(::getuid());
  try {
    EnsurePrivateDir(dir);
  } catch (const EMorvane& e) {
    return FallbackFolder(dir, e.what());
  }
  return dir;
}

std::string UserName() {
  if (const char* u = std::getenv("USER"); u && *u) return u;
  if (struct passwd* pw = ::getpwuid(::getuid())) return pw->pw_name;
  return "user";
}

}  // namespace skein
