/*
 * Writes editor settings to the preferences and tells open windows to read them again. Values are
 * stored before the matching notification goes out, since a listener that re-reads at once would
 * otherwise see the old ones. The font methods all start from editorFont(), so a missing or
 * wrongly typed font stops each of them in the same way.
 */
#include "app/model/PreferencesModel.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "common/UserDefaultsHandler.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QLocale>

#include <cmath>

namespace tw {

PreferencesModel::PreferencesModel(UserDefaults& defaults, NotificationCenter& center)
    : m_defaults(defaults)
    , m_center(center)
{
}

void PreferencesModel::restoreDefaults()
{
    for (const auto& [key, value] : UserDefaultsHandler::preparedUserDefaults())
        m_defaults.set(key, value);
    m_center.post(NotificationName::restoreDefaults());
    m_center.post(NotificationName::editorFontDidChange());
    m_center.post(NotificationName::editorPreferencesDidChange());
    m_center.post(NotificationName::updateSidebar());
    m_center.post(NotificationName::updatePDFPreview());
}

std::optional<QFont> PreferencesModel::editorFont() const
{
    const QVariant stored = m_defaults.objectForKey(Global::UserDefaults::editorFont());
    // Font data is a byte array; a value of another type (written by hand) counts as missing.
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return UserDefaultsHandler::fontFromData(stored.toByteArray());
}

std::optional<QString> PreferencesModel::editorFontFieldText() const
{
    const std::optional<QFont> font = editorFont();
    if (!font || font->family().isEmpty())
        return std::nullopt;
    return font->family() + QStringLiteral(", ") + pointSizeText(font->pointSizeF()) + QStringLiteral(" pt");
}

bool PreferencesModel::changeEditorFont(
    const std::function<QFont(const QFont&)>& convert, const std::function<void()>& stored)
{
    const std::optional<QFont> font = editorFont();
    if (!font || !convert)
        return false;
    // The order matters: the new font is stored, then the pane's optional callback can show it,
    // then the windows are told. Without a stored font or a converter, none of this happens.
    m_defaults.set(Global::UserDefaults::editorFont(), UserDefaultsHandler::fontData(convert(*font)));
    if (stored)
        stored();
    m_center.post(NotificationName::editorFontDidChange());
    return true;
}

// Nothing is written here, so the changed setting must already be in the preferences when this is
// called.
void PreferencesModel::editorPreferencesChanged()
{
    m_center.post(NotificationName::editorPreferencesDidChange());
}

void PreferencesModel::printPreferencesChanged()
{
    m_center.post(NotificationName::updatePDFPreview());
}

void PreferencesModel::navigatorPreferencesChanged()
{
    m_center.post(NotificationName::updateSidebar());
}

void PreferencesModel::debugSliderMoved()
{
    m_center.post(NotificationName::editorFontDidChange());
    m_center.post(NotificationName::editorPreferencesDidChange());
}

QString PreferencesModel::pointSizeText(double size)
{
    // Infinity and NaN are handled first, because infinity equals its own floor and would pass for
    // a whole number below.
    if (!std::isfinite(size))
        return QString::number(size);
    // Whole sizes get one decimal, so 12 gives "12.0", while 12.25 falls through to the shortest
    // form. The bound keeps huge values from being written out digit by digit.
    if (size == std::floor(size) && std::fabs(size) < 1e15)
        return QString::number(size, 'f', 1);
    // The shortest form that reads back as the same number.
    return QString::number(size, 'g', QLocale::FloatingPointShortest);
}

} // namespace tw
