#include "skein/build_record.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace skein {

namespace {

const char kPrefix[] = "#skein-build 1 ";
const char* const kStopAtWords[] = {"none",    "punctuation", "sentence", "paragraph",
                                    "heading", "section",     "text"};

std::string Hex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool FromHex(const std::string& s, uint8_t* out, size_t n) {
  if (s.size() != 2 * n) return false;
  for (size_t i = 0; i < n; ++i) {
    const int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return true;
}

}  // namespace

std::string StopAtWord(uint8_t stop_at) {
  return stop_at <= 6 ? kStopAtWords[stop_at] : "none";
}

std::string BuildRecordLine(const TPairBuildRecord& r) {
  uint8_t id[8];
  for (int i = 0; i < 8; ++i) id[i] = static_cast<uint8_t>(r.index_id >> (56 - 8 * i));
  return std::string(kPrefix) + "state=" + (r.complete ? "complete" : "stopped") +
         " index=" + Hex(id, 8) + " relations=" + Hex(r.relations.bytes.data(), 180);
}

bool IsBuildRecordLine(const std::string& line) {
  return line.rfind(kPrefix, 0) == 0;
}

std::optional<TPairBuildRecord> ParseBuildRecordLine(const std::string& line) {
  if (!IsBuildRecordLine(line)) return std::nullopt;
  std::istringstream in(line.substr(sizeof kPrefix - 1));
  TPairBuildRecord r;
  bool state = false, index = false, relations = false;
  std::string field;
  while (in >> field) {
    const size_t eq = field.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
    if (key == "state") {
      if (value != "complete" && value != "stopped") return std::nullopt;
      r.complete = value == "complete";
      state = true;
    } else if (key == "index") {
      uint8_t id[8];
      if (!FromHex(value, id, 8)) return std::nullopt;
      r.index_id = 0;
      for (int i = 0; i < 8; ++i) r.index_id = (r.index_id << 8) | id[i];
      index = true;
    } else if (key == "relations") {
      if (!FromHex(value, r.relations.bytes.data(), 180)) return std::nullopt;
      relations = true;
    }
  }
  if (!state || !index || !relations) return std::nullopt;
  return r;
}

std::optional<TPairBuildRecord> FindBuildRecord(const TMorvaneStringlist& notes) {
  for (auto it = notes.lines.rbegin(); it != notes.lines.rend(); ++it)
    if (auto r = ParseBuildRecordLine(*it)) return r;
  return std::nullopt;
}

bool SamePairSettings(const TMutual_info_settings32& a, const TMutual_info_settings32& b) {
  return a.span() == b.span() && a.to_left_and_right() == b.to_left_and_right() &&
         a.stop_at() == b.stop_at() && a.min_freq() == b.min_freq() &&
         a.max_percent() == b.max_percent() && a.min_texts() == b.min_texts();
}

namespace {
// The six fields, each as "name value".
std::vector<std::string> PairSettingsFields(const TMutual_info_settings32& r) {
  char pct[32];
  std::snprintf(pct, sizeof pct, "%g", static_cast<double>(r.max_percent()));
  return {"span " + std::to_string(r.span()),   r.to_left_and_right() ? "both sides" : "right only",
          "stop at " + StopAtWord(r.stop_at()), "min. frequency " + std::to_string(r.min_freq()),
          std::string("max. percent ") + pct,   "min. texts " + std::to_string(r.min_texts())};
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
  return s;
}
}  // namespace

std::string PairSettingsText(const TMutual_info_settings32& r) {
  return Joined(PairSettingsFields(r));
}

std::pair<std::string, std::string> PairSettingsDifference(const TMutual_info_settings32& was,
                                                           const TMutual_info_settings32& now) {
  const std::vector<std::string> a = PairSettingsFields(was), b = PairSettingsFields(now);
  std::vector<std::string> da, db;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      da.push_back(a[i]);
      db.push_back(b[i]);
    }
  return {Joined(da), Joined(db)};
}

}  // namespace skein
