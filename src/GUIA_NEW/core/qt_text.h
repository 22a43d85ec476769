// Texts between the library's side (std::string, UTF-8) and Qt's QString.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace core {

inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toStdString(); }

}  // namespace core
