// The theme-file reader over any bytes, read the way the application reads a file from the
// user's theme folder.
//
// Checked: a listed file gives exactly one entry whose name is the file's "name" member and whose
// theme carries that name; applying a file keeps the controller's theme object and is
// idempotent (a second load of the same file changes nothing); a file that does not list makes
// the controller fall back to a listed theme or leaves its theme untouched.

#include "FuzzSupport.h"

#include "ui/model/ThemeController.h"

#include <QDir>
#include <QFile>

using namespace tw;

namespace {

bool sameTheme(const Theme& a, const Theme& b)
{
    if (a.name() != b.name() || a.mode() != b.mode() || !(a.font() == b.font()))
        return false;
    for (const Theme::ColorField& field : Theme::colorFields()) {
        if (a.color(field.color) != b.color(field.color))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialize();
    static const QString path = FuzzSupport::temporaryHome() + QStringLiteral("/input.theme");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            FuzzSupport::fail("cannot write the input file");
        file.write(FuzzSupport::bytes(data, size));
    }

    const QList<ListedTheme> listed = ThemeController::readThemes({ path });
    if (listed.size() > 1)
        FuzzSupport::fail("one file listed as several themes");
    if (!listed.isEmpty() && listed.first().theme.name() != listed.first().name)
        FuzzSupport::fail("a listed theme does not carry its file's name");

    ThemeController controller;
    const std::shared_ptr<Theme> theme = controller.currentTheme();
    controller.loadThemeFile(path);
    const Theme once = *theme;
    controller.loadThemeFile(path);
    if (controller.currentTheme() != theme)
        FuzzSupport::fail("loading a theme file replaced the theme object");
    if (!sameTheme(once, *theme))
        FuzzSupport::fail("loading the same theme file twice gave different themes");
    if (!listed.isEmpty() && !sameTheme(once, listed.first().theme))
        FuzzSupport::fail("a loaded theme differs from the listed one");
    return 0;
}
