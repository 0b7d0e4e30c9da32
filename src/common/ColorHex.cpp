/*
 * Converts between colour text and QColor in both directions. Parsing normalises the text and cuts
 * it into three equal runs, one per component; formatting scales the components back to 0...255.
 */
#include "common/ColorHex.h"

#include "platform/CharacterSet.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// The value of the hexadecimal digits at the start of `run`; 0 when it starts with none.
// Runs are at most two characters long, so the value cannot overflow.
int leadingHexValue(QStringView run)
{
    int value = 0;
    for (const QChar c : run) {
        const int digit = CharacterSet::hexDigitValue(c);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

QColor colorFromHex(const QString& hex, qreal alpha)
{
    // NaN is caught first because std::clamp would let it through; it counts as opaque.
    const qreal clampedAlpha = std::isnan(alpha) ? 1.0 : std::clamp<qreal>(alpha, 0.0, 1.0);
    QString text = CharacterSet::whitespaces().trimmed(hex).toUpper();
    if (text.startsWith(u'#'))
        text.remove(0, 1);
    // Just one "#" was removed, so "##0af" still has four characters and comes out grey.
    const qsizetype length = text.size();
    if (length != 3 && length != 6)
        return QColor::fromRgbF(0.5f, 0.5f, 0.5f, float(clampedAlpha));

    const qsizetype runLength = length / 3;
    int components[3];
    for (int i = 0; i < 3; ++i) {
        QString run = text.mid(i * runLength, runLength);
        // Doubling the digit spreads 0...15 over 0...255: "#0af" becomes 00, AA, FF, that is 0,
        // 170, 255.
        if (runLength == 1)
            run += run;
        components[i] = leadingHexValue(run);
    }
    return QColor::fromRgbF(float(components[0] / 255.0), float(components[1] / 255.0),
        float(components[2] / 255.0), float(clampedAlpha));
}

QString hexString(const QColor& color)
{
    if (!color.isValid())
        return QString();
    const QColor rgb = color.toExtendedRgb();
    // For example, 0.5 gives 127.5, rounds to 128 and prints as 80.
    const auto scaled
        = [](float component) { return static_cast<unsigned int>(long(std::round(component * 255.0))); };
    return QString::asprintf("#%02X%02X%02X", scaled(rgb.redF()), scaled(rgb.greenF()), scaled(rgb.blueF()))
        .toLower();
}

} // namespace tw
