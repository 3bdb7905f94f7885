// TByteArena: byte strings kept in chunks of at least 1 MiB that never
// move, so that views of them stay valid while more are added.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace skein {

class TByteArena {
 public:
  std::string_view Add(std::string_view s) {
    if (s.size() > room_) {
      const size_t n = std::max<size_t>(size_t{1} << 20, s.size());
      chunks_.push_back(std::make_unique<char[]>(n));
      next_ = chunks_.back().get();
      room_ = n;
    }
    std::memcpy(next_, s.data(), s.size());
    std::string_view v(next_, s.size());
    next_ += s.size();
    room_ -= s.size();
    return v;
  }

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  size_t room_ = 0;
};

}  // namespace skein
