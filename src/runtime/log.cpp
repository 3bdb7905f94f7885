#include "runtime/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace skein {

namespace {
std::mutex g_mutex;  // the log may be written from a job's thread
std::string g_log_name;
std::string g_forced_name;  // the log asked for on the command line
bool g_wanted = false;
bool g_on = false;

void Recheck() {
  std::error_code ec;
  g_on = g_wanted && !g_log_name.empty() && std::filesystem::exists(g_log_name, ec);
}
}  // namespace

void SetLogFilename(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_log_name = g_forced_name.empty() ? name : g_forced_name;
  Recheck();
}

std::string LogFilename() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_log_name;
}

void SetLoggingWanted(bool wanted) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_wanted = wanted || !g_forced_name.empty();
  Recheck();
}

void ForceLogging(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_forced_name = name;
  }
  SetLogFilename(name);
  SetLoggingWanted(true);
}

bool Logging() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_on;
}

void AddToLogFile(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_on) return;
  std::ofstream out(g_log_name, std::ios::app | std::ios::binary);
  out << line << '\n';
}

void StartLogSection() {
  std::time_t t = std::time(nullptr);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
  AddToLogFile(std::string("---- ") + buf);
}

}  // namespace skein
