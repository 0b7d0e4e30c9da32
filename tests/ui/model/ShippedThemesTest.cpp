/*
 * Checks the theme files that ship with the program, both as raw JSON and as loaded themes. The
 * raw pass makes sure that each file names itself, has a known mode and sets every colour; the
 * loaded pass measures text against the surface it is drawn on. Luminance and contrast are
 * computed here, so the result does not depend on the program's own contrast code.
 */
#include "ui/model/ThemeController.h"

#include "support/ShippedThemes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

using namespace tw;

namespace {

// Relative luminance as WCAG 2 defines it, from the sRGB components.
double luminance(const QColor& colour)
{
    // Small components use the straight part of the curve and the rest the power part. Alpha is
    // ignored, which suits the opaque six-digit colours the theme files must hold.
    const auto linear
        = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // Putting the lighter colour on top makes the order of the arguments irrelevant, and the 0.05
    // keeps black from causing a division by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(ShippedThemes, ClassicIsLightAndADarkThemeShips)
{
    const QList<ListedTheme> themes = TestSupport::shippedThemes();
    const auto classic = std::find_if(
        themes.cbegin(), themes.cend(), [](const ListedTheme& theme) { return theme.name == u"Classic"; });
    // Stops the test here, since the end iterator must not be dereferenced below.
    ASSERT_NE(classic, themes.cend());
    EXPECT_EQ(classic->theme.mode(), ThemeDisplayMode::light);
    EXPECT_TRUE(std::any_of(themes.cbegin(), themes.cend(),
        [](const ListedTheme& theme) { return theme.theme.mode() == ThemeDisplayMode::dark; }));
}

TEST(ShippedThemes, EveryFileIsAThemeSettingEveryColour)
{
    // The folder setting is shared by the whole process, so one left by another test would
    // otherwise be listed here.
    ThemeController::setShippedThemesFolder(QString());
    const QDir folder(ThemeController::shippedThemesFolder());
    const QStringList files = folder.entryList(QDir::Files);
    // With no files the loop would check nothing and the test would still pass.
    ASSERT_FALSE(files.isEmpty());
    const QRegularExpression sixDigits(QStringLiteral("^#[0-9a-f]{6}$"));
    for (const QString& file : files) {
        SCOPED_TRACE(qPrintable(file));
        EXPECT_TRUE(file.endsWith(u".theme"));
        QFile in(folder.filePath(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // Broken JSON gives an empty object, so it fails the checks below instead of stopping the
        // run.
        const QJsonObject object = QJsonDocument::fromJson(in.readAll()).object();
        EXPECT_TRUE(object.value(u"name").isString());
        const QString mode = object.value(u"mode").toString();
        EXPECT_TRUE(mode == u"light" || mode == u"dark") << qPrintable(mode);
        // A missing key reads as an empty string, which does not match the pattern, so presence
        // and form are checked together. Short forms such as #fff and upper-case digits fail too.
        for (const Theme::ColorField& field : Theme::colorFields())
            EXPECT_TRUE(sixDigits.match(object.value(field.fileKey).toString()).hasMatch())
                << qPrintable(field.fileKey);
    }
}

// Text drawn on a theme's surfaces meets WCAG AA for normal text (4.5:1). Mark-up, invisibles,
// borders and inactive icons are deliberately faint and not text of their own.
TEST(ShippedThemes, TextMeetsAAContrastOnItsBackground)
{
    using C = Theme::Color;
    const std::pair<C, C> pairs[] = {
        { C::text, C::background },
        { C::synopsis, C::background },
        { C::sectionHeader, C::background },
        { C::sceneHeader, C::background },
        { C::link, C::background },
        { C::notes, C::background },
        { C::text, C::textSelection },
        { C::text, C::flashBackground },
        { C::sidebarText, C::sidebarBackground },
        { C::sidebarText, C::cellSelection },
        { C::binActiveText, C::binActiveBackground },
        { C::binInactiveText, C::binInactiveBackground },
        { C::codeBlockText, C::codeBlockBackground },
        { C::highlightText, C::highlightBackground },
    };
    const QList<ListedTheme> themes = TestSupport::shippedThemes();
    ASSERT_FALSE(themes.isEmpty());
    for (const ListedTheme& entry : themes) {
        for (const auto& [foreground, background] : pairs) {
            // As a scale for the limit, #767676 on white measures about 4.54 and passes, while
            // #777777 measures about 4.48 and fails.
            const double ratio = contrast(entry.theme.color(foreground), entry.theme.color(background));
            // The message indexes colorFields() by the enum value, so that table must keep the
            // order of Theme::Color or a failure names the wrong colours.
            EXPECT_GE(ratio, 4.5) << qPrintable(entry.name) << ": "
                                  << qPrintable(Theme::colorFields()[int(foreground)].propertyName) << " on "
                                  << qPrintable(Theme::colorFields()[int(background)].propertyName);
        }
    }
}
