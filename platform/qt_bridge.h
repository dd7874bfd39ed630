// Conversions between our value types and Qt's; used only inside platform/.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "platform/colors.h"
#include "platform/fonts.h"

// The length goes along, so a NUL inside the text is converted too and does not end it.
inline QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
inline std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }
inline QColor ToQColor(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
// Alpha is dropped, so a half-transparent colour comes back without its transparency.
inline TColor FromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }

inline QFont ToQFont(const TFont& font) {
  QFont result(ToQString(font.Name));
  // The height counts pixels, not points.
  result.setPixelSize(font.Height);
  result.setBold(font.Bold);
  return result;
}
