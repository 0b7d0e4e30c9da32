#pragma once

#include "platform/FontSpec.h"
#include "ui/model/ThemeDisplayMode.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

namespace tw {

// One named set of display colours with a light or dark mode: what every window paints with.
//
// A theme starts with the built-in defaults (the theme "Default") and is changed by applying the
// members of theme-file objects (loadDataFromDictionary), which only touch the fields an object
// sets. A document's controllers share one theme object through a shared pointer, and loading a
// theme file changes that object in place, so everyone holding it sees the new colours.
//
// Theme file: a UTF-8 JSON object with "name" (text), "mode" ("light" or "dark") and the colour
// keys listed by colorFields(), each a hexadecimal colour text of three or six digits read with
// alpha 1 (see colorFromHex). Other members are ignored. The font is never read from a file.
//
// Main thread only.
class Theme {
public:
    // The colour fields, in declared order.
    enum class Color {
        text,
        background,
        synopsis,
        sidebarBackground,
        sidebarText,
        sidebarBorder,
        border,
        insertionPoint,
        sectionHeader,
        sceneHeader,
        markup,
        invisibles,
        flashBackground,
        textSelection,
        link,
        notes,
        themePrimary,
        themeSecondary,
        inactive,
        binActiveBackground,
        binInactiveBackground,
        binInactiveText,
        binActiveText,
        cellSelection,
        codeBlockText,
        codeBlockBackground,
        highlightText,
        highlightBackground,
        characterHighlightingText,
    };
    static constexpr int colorCount = int(Color::characterHighlightingText) + 1;

    // A colour field's names: the property name code uses ("textColor") and the theme-file key
    // ("text_color").
    struct ColorField {
        Color color;
        QString propertyName;
        QString fileKey;
    };
    // Every colour field, in declared order.
    static const QList<ColorField>& colorFields();

    // The built-in theme "Default": light, the 17-point system font and the default colours.
    Theme();

    // Applies the members of one theme-file object to this theme in place. Never fails: a member
    // of the wrong type is ignored on its own, a malformed colour text still gives a colour
    // (grey for a wrong length), and fields the object does not set keep their values.
    void loadDataFromDictionary(const QVariantMap& dictionary);

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    ThemeDisplayMode mode() const { return m_mode; }
    void setMode(ThemeDisplayMode mode) { m_mode = mode; }
    const FontSpec& font() const { return m_font; }
    void setFont(const FontSpec& font) { m_font = font; }

    QColor color(Color which) const { return m_colors[std::size_t(which)]; }
    void setColor(Color which, const QColor& color) { m_colors[std::size_t(which)] = color; }
    // Access by property name ("textColor"); nothing for a name that is not a colour field.
    std::optional<QColor> colorNamed(const QString& propertyName) const;
    bool setColorNamed(const QString& propertyName, const QColor& color);

    QColor textColor() const { return color(Color::text); }
    QColor backgroundColor() const { return color(Color::background); }
    QColor synopsisColor() const { return color(Color::synopsis); }
    QColor sidebarBackgroundColor() const { return color(Color::sidebarBackground); }
    QColor sidebarTextColor() const { return color(Color::sidebarText); }
    QColor sidebarBorderColor() const { return color(Color::sidebarBorder); }
    QColor borderColor() const { return color(Color::border); }
    QColor insertionPointColor() const { return color(Color::insertionPoint); }
    QColor sectionHeaderColor() const { return color(Color::sectionHeader); }
    QColor sceneHeaderColor() const { return color(Color::sceneHeader); }
    QColor markupColor() const { return color(Color::markup); }
    QColor invisiblesColor() const { return color(Color::invisibles); }
    QColor flashBackgroundColor() const { return color(Color::flashBackground); }
    QColor textSelectionColor() const { return color(Color::textSelection); }
    QColor linkColor() const { return color(Color::link); }
    QColor notesColor() const { return color(Color::notes); }
    QColor themePrimaryColor() const { return color(Color::themePrimary); }
    QColor themeSecondaryColor() const { return color(Color::themeSecondary); }
    QColor inactiveColor() const { return color(Color::inactive); }
    QColor binActiveBackgroundColor() const { return color(Color::binActiveBackground); }
    QColor binInactiveBackgroundColor() const { return color(Color::binInactiveBackground); }
    QColor binInactiveTextColor() const { return color(Color::binInactiveText); }
    QColor binActiveTextColor() const { return color(Color::binActiveText); }
    QColor cellSelectionColor() const { return color(Color::cellSelection); }
    QColor codeBlockTextColor() const { return color(Color::codeBlockText); }
    QColor codeBlockBackgroundColor() const { return color(Color::codeBlockBackground); }
    QColor highlightTextColor() const { return color(Color::highlightText); }
    QColor highlightBackgroundColor() const { return color(Color::highlightBackground); }
    QColor characterHighlightingTextColor() const { return color(Color::characterHighlightingText); }

private:
    QString m_name;
    ThemeDisplayMode m_mode = ThemeDisplayMode::light;
    FontSpec m_font;
    std::array<QColor, colorCount> m_colors;
};

} // namespace tw
