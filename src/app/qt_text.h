// Text between the core (UTF-8 std::string) and Qt (QString).
#pragma once

#include <QString>
#include <string>

namespace skein::app {

inline QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
inline std::string S(const QString& s) {
  return s.toStdString();
}

}  // namespace skein::app
