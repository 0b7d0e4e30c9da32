#pragma once

#include <QColor>
#include <QString>

namespace tw {

// Colours as the application stores them: "#" and six hexadecimal digits for red, green, blue.
// Both functions are pure and may be called from any thread.

// The colour of `hex` with the given alpha (clamped to 0...1). Accepts three or six hex digits,
// with or without one leading "#", in any case, with surrounding tabs and spaces (not line
// breaks). Never fails: a text of another length gives grey (0.5, 0.5, 0.5); a component whose
// text does not start with a hex digit gives 0, and one that starts with a single digit gives
// that digit's value ("1G" -> 1).
QColor colorFromHex(const QString& hex, qreal alpha);

// "#" and six lowercase hex digits for the red, green and blue of `color` (alpha is dropped), each
// component times 255 rounded half away from zero; the empty string for an invalid colour.
QString hexString(const QColor& color);

} // namespace tw
