/*
 * Holds the built-in colours of a theme and the table that ties each colour to its property name
 * and its theme-file key. The constructor fills the colour array by position, and
 * loadDataFromDictionary() then overwrites the entries whose keys a file object carries. Lookup by
 * property name scans the same table. A new colour therefore needs an enum value, a table row and
 * a default, with the enum and the defaults in the same order.
 */
#include "ui/model/Theme.h"

#include "common/ColorHex.h"

namespace tw {

namespace {

// `level` runs from 0 (black) to 1 (white); the result is opaque.
QColor grey(qreal level)
{
    return QColor::fromRgbF(level, level, level, 1);
}

QColor black()
{
    return grey(0);
}
QColor white()
{
    return grey(1);
}
QColor mediumGrey()
{
    return grey(0.5);
}
QColor lightGrey()
{
    // Two thirds is 170 of 255, the grey #aaaaaa.
    return grey(2.0 / 3.0);
}
QColor red()
{
    return QColor::fromRgbF(1, 0, 0, 1);
}
QColor green()
{
    return QColor::fromRgbF(0, 1, 0, 1);
}
QColor blue()
{
    return QColor::fromRgbF(0, 0, 1, 1);
}
QColor yellow()
{
    return QColor::fromRgbF(1, 1, 0, 1);
}

// Tests the stored type itself rather than whether it converts: a JSON number would convert to a
// string too, and would then be taken for a name or a colour.
bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

} // namespace

const QList<Theme::ColorField>& Theme::colorFields()
{
    // Built on the first call and shared afterwards. Both names are spelled out because the file
    // keys follow no single rule: textColor becomes "text_color", but themePrimaryColor becomes
    // "theme_primary" and inactiveColor just "inactive".
    static const QList<ColorField> fields = {
        { Color::text, QStringLiteral("textColor"), QStringLiteral("text_color") },
        { Color::background, QStringLiteral("backgroundColor"), QStringLiteral("background_color") },
        { Color::synopsis, QStringLiteral("synopsisColor"), QStringLiteral("synopsis_color") },
        { Color::sidebarBackground, QStringLiteral("sidebarBackgroundColor"),
            QStringLiteral("sidebar_background_color") },
        { Color::sidebarText, QStringLiteral("sidebarTextColor"), QStringLiteral("sidebar_text_color") },
        { Color::sidebarBorder, QStringLiteral("sidebarBorderColor"),
            QStringLiteral("sidebar_border_color") },
        { Color::border, QStringLiteral("borderColor"), QStringLiteral("border_color") },
        { Color::insertionPoint, QStringLiteral("insertionPointColor"),
            QStringLiteral("insertion_point_color") },
        { Color::sectionHeader, QStringLiteral("sectionHeaderColor"),
            QStringLiteral("section_header_color") },
        { Color::sceneHeader, QStringLiteral("sceneHeaderColor"), QStringLiteral("scene_header_color") },
        { Color::markup, QStringLiteral("markupColor"), QStringLiteral("markup_color") },
        { Color::invisibles, QStringLiteral("invisiblesColor"), QStringLiteral("invisibles_color") },
        { Color::flashBackground, QStringLiteral("flashBackgroundColor"),
            QStringLiteral("flash_background_color") },
        { Color::textSelection, QStringLiteral("textSelectionColor"),
            QStringLiteral("text_selection_color") },
        { Color::link, QStringLiteral("linkColor"), QStringLiteral("link_color") },
        { Color::notes, QStringLiteral("notesColor"), QStringLiteral("notes_color") },
        { Color::themePrimary, QStringLiteral("themePrimaryColor"), QStringLiteral("theme_primary") },
        { Color::themeSecondary, QStringLiteral("themeSecondaryColor"), QStringLiteral("theme_secondary") },
        { Color::inactive, QStringLiteral("inactiveColor"), QStringLiteral("inactive") },
        { Color::binActiveBackground, QStringLiteral("binActiveBackgroundColor"),
            QStringLiteral("bin_active_background_color") },
        { Color::binInactiveBackground, QStringLiteral("binInactiveBackgroundColor"),
            QStringLiteral("bin_inactive_background_color") },
        { Color::binInactiveText, QStringLiteral("binInactiveTextColor"),
            QStringLiteral("bin_inactive_text_color") },
        { Color::binActiveText, QStringLiteral("binActiveTextColor"),
            QStringLiteral("bin_active_text_color") },
        { Color::cellSelection, QStringLiteral("cellSelectionColor"),
            QStringLiteral("cell_selection_color") },
        { Color::codeBlockText, QStringLiteral("codeBlockTextColor"),
            QStringLiteral("code_block_text_color") },
        { Color::codeBlockBackground, QStringLiteral("codeBlockBackgroundColor"),
            QStringLiteral("code_block_background_color") },
        { Color::highlightText, QStringLiteral("highlightTextColor"),
            QStringLiteral("highlight_text_color") },
        { Color::highlightBackground, QStringLiteral("highlightBackgroundColor"),
            QStringLiteral("highlight_background_color") },
        { Color::characterHighlightingText, QStringLiteral("characterHighlightingTextColor"),
            QStringLiteral("character_highlighting_text_color") },
    };
    return fields;
}

// Every field gets a value here, so a file that sets only a few colours still ends in a complete
// theme.
Theme::Theme()
    : m_name(QStringLiteral("Default"))
    , m_font(FontSpec::systemFont(17))
{
    const auto hex = [](const char* text) { return colorFromHex(QString::fromLatin1(text), 1); };
    // The position decides which colour an entry is, since color() and setColor() index the array
    // by the enum value. Swapping two lines would compile and exchange two colours; leaving one
    // out would shift those after it and leave the last one an invalid QColor.
    m_colors = {
        black(), // text
        white(), // background
        mediumGrey(), // synopsis
        white(), // sidebar background
        black(), // sidebar text
        lightGrey(), // sidebar border
        lightGrey(), // border
        mediumGrey(), // insertion point
        hex("#aa0000"), // section header
        hex("#0000aa"), // scene header
        hex("#cccccc"), // mark-up
        hex("#eeeeee"), // invisibles
        yellow(), // flash background
        hex("#00aa00"), // text selection
        blue(), // link
        black(), // notes
        red(), // theme primary
        green(), // theme secondary
        lightGrey(), // inactive
        green(), // bin active background
        green(), // bin inactive background
        green(), // bin inactive text
        red(), // bin active text
        white(), // cell selection
        yellow(), // code-block text
        green(), // code-block background
        green(), // highlight text
        blue(), // highlight background
        red(), // character-highlighting text
    };
}

// Name, mode and colours are handled independently, so a bad member doesn't stop the others. Given
// { "text_color": "#ff0000", "link_color": 5 }, the text turns red and the link colour stays as it
// was.
void Theme::loadDataFromDictionary(const QVariantMap& dictionary)
{
    const auto name = dictionary.constFind(QStringLiteral("name"));
    // The end check must come first, because the iterator of a missing key can't be dereferenced.
    if (name != dictionary.cend() && isText(*name))
        m_name = name->toString();

    // Mode names are compared exactly: "Dark" or a number leaves the mode as it was.
    const auto mode = dictionary.constFind(QStringLiteral("mode"));
    if (mode != dictionary.cend() && isText(*mode)) {
        const QString text = mode->toString();
        if (text == u"light")
            m_mode = ThemeDisplayMode::light;
        else if (text == u"dark")
            m_mode = ThemeDisplayMode::dark;
    }

    // Walks the table instead of the dictionary, so members with unknown keys are never looked at.
    // The cost is one map lookup per colour field, whatever the size of the file object.
    for (const ColorField& field : colorFields()) {
        const auto value = dictionary.constFind(field.fileKey);
        if (value != dictionary.cend() && isText(*value))
            setColor(field.color, colorFromHex(value->toString(), 1));
    }
}

// Matches the property name exactly: "textColor" is found, while the file key "text_color" or
// "TextColor" gives nothing. The empty optional keeps an unknown name apart from a field whose
// colour happens to be invalid.
std::optional<QColor> Theme::colorNamed(const QString& propertyName) const
{
    for (const ColorField& field : colorFields()) {
        if (field.propertyName == propertyName)
            return color(field.color);
    }
    return std::nullopt;
}

// Returns whether the name was known; for an unknown one the theme is left untouched.
bool Theme::setColorNamed(const QString& propertyName, const QColor& newColor)
{
    for (const ColorField& field : colorFields()) {
        if (field.propertyName == propertyName) {
            setColor(field.color, newColor);
            return true;
        }
    }
    return false;
}

} // namespace tw
