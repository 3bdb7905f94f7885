// TMutualInfoList: the relation entry list of an index handler. This tool
// never adds entries (pairs go to the base-pairs files), so the list is an
// empty container that keeps its settings, text mode and sort levels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/settings_records.h"

namespace skein {

enum class TMISort_system : uint8_t {
  MI_by_word1,
  MI_by_freq1,
  MI_by_word2,
  MI_by_freq2,
  MI_by_n_files,
  MI_by_gap,
  MI_by_joint,
  MI_by_MI_score,
  MI_by_Z_score,
  MI_by_MI3_score,
  MI_by_LogL_score,
  MI_by_T_score,
  MI_by_Dice,
  MI_by_category
};

struct TMutualInfo_rec {
  int32_t n_files = 0, f1 = 0, f2 = 0, joint = 0, commonest_gap_size = 0;
  float spareMI = 0, spareZ = 0, spareLL = 0;
  std::array<float, 6> scores{};
  uint32_t w1 = 0, w2 = 0;
  std::string p1, p2;
};

struct TMutualInfoEntry {
  TMutualInfo_rec data;
};

class TMutualInfoList {
 public:
  TMutualInfoList(void* index_handler, const std::string& source_index_filename,
                  const TMutual_info_settings32& settings, uint16_t codepage, uint32_t lcid)
      : TheIndexHandler(index_handler),
        fSourceIndexFilename(source_index_filename),
        fSettings(settings),
        codepage_(codepage),
        lcid_(lcid) {}

  void Clear() { entries_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  void SetUnicode(bool value) { unicode_ = value; }
  bool Modified() const { return modified_; }
  uint16_t Codepage() const { return codepage_; }
  uint32_t LCID() const { return lcid_; }
  void SetModified(bool v) { modified_ = v; }

  void* TheIndexHandler;
  std::string fSourceIndexFilename;
  TMutual_info_settings32 fSettings;
  std::array<TMISort_system, 3> fsort_system{
      TMISort_system::MI_by_word1, TMISort_system::MI_by_joint, TMISort_system::MI_by_word2};
  bool incompatible_with_reference_index = false;

 private:
  std::vector<TMutualInfoEntry> entries_;
  uint16_t codepage_;
  uint32_t lcid_;
  bool unicode_ = false;
  bool modified_ = false;
};

}  // namespace skein
