// tw-icon FOLDER SIZE...
//
// Draws the application icon once per SIZE (pixels, 16 to 1024) into
// FOLDER/<SIZE>x<SIZE>/apps/tarnwick.png, the layout of an icon theme. The build runs it to make
// the icons the install target puts into the hicolor theme.
//
// Exit status: 0 on success, 1 when a PNG cannot be written, 2 on a usage error.

#include "app/ApplicationIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

using namespace tw;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: tw-icon FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QDir folder(arguments.at(1));
    for (const QString& argument : arguments.mid(2)) {
        bool ok = false;
        const int size = argument.toInt(&ok);
        if (!ok || size < 16 || size > 1024) {
            std::fputs("usage: tw-icon FOLDER SIZE...\n", stderr);
            return 2;
        }
        const QString subfolder = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = folder.filePath(subfolder + QStringLiteral("/tarnwick.png"));
        if (!QDir().mkpath(folder.filePath(subfolder)) || !ApplicationIcon::render(size).save(path, "PNG")) {
            std::fprintf(stderr, "tw-icon: cannot write %s\n", qUtf8Printable(path));
            return 1;
        }
    }
    return 0;
}
