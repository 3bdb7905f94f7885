#include "runtime/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace skein {

namespace {
std::string g_log_name;
bool g_wanted = false;
bool g_on = false;

void Recheck() {
  std::error_code ec;
  g_on = g_wanted && !g_log_name.empty() && std::filesystem::exists(g_log_name, ec);
}
}  // namespace

void SetLogFilename(const std::string& name) {
  g_log_name = name;
  Recheck();
}

const std::string& LogFilename() {
  return g_log_name;
}

void SetLoggingWanted(bool wanted) {
  g_wanted = wanted;
  Recheck();
}

bool Logging() {
  return g_on;
}

void AddToLogFile(const std::string& line) {
  if (!g_on) return;
  std::ofstream out(g_log_name, std::ios::app | std::ios::binary);
  out << line << '\n';
}

void StartLogSection() {
  if (!g_on) return;
  std::time_t t = std::time(nullptr);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
  AddToLogFile(std::string("---- ") + buf);
}

}  // namespace skein
