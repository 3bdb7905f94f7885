// User-facing texts by identifier. Placeholders are fmt-style ("{}"), filled
// in order by MsgFmt. An unknown identifier yields the identifier itself.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace skein {

const std::string& Msg(std::string_view id);

template <typename... Args>
std::string MsgFmt(std::string_view id, Args&&... args) {
  return fmt::format(fmt::runtime(Msg(id)), std::forward<Args>(args)...);
}

}  // namespace skein
