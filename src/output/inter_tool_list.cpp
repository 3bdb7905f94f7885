#include "output/inter_tool_list.h"

#include <string_view>

#include "runtime/private_file.h"
#include "runtime/signature.h"

namespace skein {

void TBaseInterToolList::Add(std::unique_ptr<TInterToolListObj> entry) {
  entry->PertenceA = this;
  items_.push_back(std::move(entry));
}

bool TBaseInterToolList::SaveToStream(TStream& s) {
  try {
    if (!SavedPreliminaries(s)) return false;
    s.WriteValue<int32_t>(Count());
    for (int32_t i = 0; i < Count(); ++i)
      if (!SavedAnItem(s, i)) return false;
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

bool TBaseInterToolList::ReadFromStream(TStream& s) {
  Clear();
  try {
    if (!ReadPreliminaries(s)) return false;
    int32_t n = 0;
    if (!s.TryRead(n) || n < 0) return false;
    for (int32_t i = 0; i < n; ++i) {
      if (!fEntriesClass) return false;
      Add(fEntriesClass(this));
      if (!ReadAnItem(s, Count() - 1)) return false;
    }
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

bool TBaseInterToolList::SavedToFile(const std::string& filename) {
  TMemoryStream m;
  if (!SaveToStream(m)) return false;
  const auto& b = m.Bytes();
  WritePrivateFile(filename, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  return true;
}

bool TBaseInterToolList::ReadFromFile(const std::string& filename) {
  if (!DriveAndFileExist(filename)) return false;
  try {
    TFileStream f(filename, fmOpenReadShared);
    return ReadFromStream(f);
  } catch (const EStreamError&) {
    return false;
  }
}

}  // namespace skein
