/*
 * Appends entries to one log file, shared by the threads of the process under one lock. The
 * setters store the name, the wish and the permission, and Recheck derives from them the one flag
 * that Logging and Append consult. Since only the setters call it, a new log file has to exist
 * before they run. Warnings about a refused name go out after the lock is released, because the
 * mutex is not recursive and a dialogue may lead back to the log.
 */
#include "runtime/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>

#include "runtime/message_dialog.h"
#include "runtime/signature.h"
#include "runtime/text.h"

namespace skein {

namespace fs = std::filesystem;

namespace {
std::mutex g_mutex;  // the log may be written from a job's thread
std::string g_log_name;
std::string g_forced_name;  // the log asked for on the command line
bool g_wanted = false;
bool g_allowed = false;  // the name may be used (command line, or a log folder)
bool g_on = false;
std::set<std::string> g_refused;  // names refused with a warning already

// lstat looks at the name itself, so a link does not count even when it leads to a regular file.
bool IsRegularFile(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Needs g_mutex held, and has to follow each change of the values it reads.
void Recheck() {
  g_on = g_wanted && g_allowed && !g_log_name.empty() && IsRegularFile(g_log_name);
}

// Compares whole path components: /d/skein/a lies within /d/skein, but /d/skein2 does not, though
// it begins with the same characters. A folder lies within itself.
bool Within(const fs::path& p, const fs::path& folder) {
  auto f = folder.begin();
  auto q = p.begin();
  for (; f != folder.end(); ++f, ++q)
    if (q == p.end() || *q != *f) return false;
  return true;
}

// Whether the settings' log file lies in a folder where a log may be.
bool InALogFolder(const std::string& name) {
  std::error_code ec;
  // Links and ".." are resolved here and for the allowed folders alike, so that both sides are
  // compared as real places. Only the file's folder is resolved; a link in the last component is
  // left to IsRegularFile and O_NOFOLLOW.
  const fs::path dir = fs::weakly_canonical(fs::absolute(name, ec).parent_path(), ec);
  if (ec) return false;
  std::vector<std::string> folders{UserDataFolder()};
  try {
    folders.push_back(SuiteTempFolder());
  } catch (const std::exception&) {
    // no temporary folder: the data folder alone
  }
  for (const std::string& f : folders) {
    const fs::path real = fs::weakly_canonical(f, ec);
    if (!ec && Within(dir, real)) return true;
  }
  return false;
}

void WarnRefused(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // insert answers false for a name already in the set, which keeps the warning to one per name.
    if (!g_refused.insert(name).second) return;
  }
  TMessageDlgRequest r;
  r.type = TMsgDlgType::warning;
  r.text = "The log file " + name +
           " named in the settings is not used: a log is kept only in your data folder (" +
           UserDataFolder() +
           "), in the temporary folder, or in a file named on the command line (--log FILE).";
  FormCentredMessageDlg(r);
}
}  // namespace

std::string UserDataFolder() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/skein";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/skein";
  return "./skein";
}

void SetLogFilename(const std::string& name) {
  std::string forced;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    forced = g_forced_name;
  }
  // The folders are examined with the lock released, so the forced name is read again below in
  // case ForceLogging has set one meanwhile.
  const bool allowed = !forced.empty() || name.empty() || InALogFolder(name);
  bool refused = false;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log_name = g_forced_name.empty() ? name : g_forced_name;
    g_allowed = !g_forced_name.empty() || allowed;
    refused = !g_allowed && g_wanted;
    Recheck();
  }
  if (refused) WarnRefused(name);
}

std::string LogFilename() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_log_name;
}

void SetLoggingWanted(bool wanted) {
  std::string refused;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_wanted = wanted || !g_forced_name.empty();
    // The settings may give the name before the flag. SetLogFilename then refuses it silently, and
    // the warning comes from here once logging is wanted.
    if (g_wanted && !g_allowed && !g_log_name.empty()) refused = g_log_name;
    Recheck();
  }
  if (!refused.empty()) WarnRefused(refused);
}

void ForceLogging(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Stored first because both calls below read it. With an empty name the log goes off, since
    // Recheck needs a name, until SetLogFilename gives another.
    g_forced_name = name;
  }
  SetLogFilename(name);
  SetLoggingWanted(true);
}

bool Logging() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_on;
}

bool MakeLogFile(const std::string& name, std::string& why) {
  struct stat before {};
  if (::lstat(name.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    why = S_ISLNK(before.st_mode) ? "it is a symbolic link" : "it is not a regular file";
    return false;
  }
  // Without O_TRUNC an existing log keeps its text. O_NONBLOCK keeps the open from waiting on a
  // pipe that took the name after the check above, and fstat then judges the file really opened.
  const int fd = ::open(name.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return false;
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!regular) why = "it is not a regular file";
  return regular;
}

std::string EscapedForLog(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Read as unsigned, so that the bytes of UTF-8 letters, 0x80 and above, are not taken for
  // negative values below 0x20. An escape byte comes out as the four characters \x1B.
  for (unsigned char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {
void Append(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_on) return;
  // There is no O_CREAT, so a log deleted while logging is on is not made again and the entry is
  // dropped.
  const int fd =
      ::open(g_log_name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const std::string line = text + '\n';
    size_t done = 0;
    // write may take only part of the entry or be interrupted by a signal, so the loop goes on
    // from what was written; another error gives up the rest. The lock held throughout keeps
    // entries of different threads apart.
    while (done < line.size()) {
      const ssize_t k = ::write(fd, line.data() + done, line.size() - done);
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) break;
      done += static_cast<size_t>(k);
    }
  }
  ::close(fd);
}
}  // namespace

void AddToLogFile(const std::string& line) {
  Append(EscapedForLog(line));
}

void AddEntryToLogFile(const std::vector<std::string>& parts) {
  std::string entry;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Added after the escaping, so this break stays a real one while breaks inside a part do not.
    if (i) entry += "\r\n\t";
    entry += EscapedForLog(parts[i]);
  }
  Append(entry);
}

void StartLogSection() {
  std::time_t t = std::time(nullptr);
  char buf[64];
  std::tm tm{};
  localtime_r(&t, &tm);
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  AddToLogFile(std::string("---- ") + buf);
}

}  // namespace skein
