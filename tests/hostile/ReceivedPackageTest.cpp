// A received ".tarnwick" saved among the user's own files: it may print the pictures it carries,
// never one lying beside it or below it. Rendered by the real render tool; the pictures that
// reach the PDF are read back with pdfimages by their sizes, each picture having its own.

#include "interchange/ZipArchiveWriter.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tw;

namespace {

QByteArray png(int width, int height)
{
    return TestSupport::pngBytes(width, height, Qt::darkCyan);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString run(const QString& program, const QStringList& arguments, QString* errors = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5 * 60 * 1000);
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(ReceivedPackage, PrintsOnlyThePicturesItCarries)
{
    const QString render = TestSupport::toolPath(QStringLiteral("tw-render"));
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (!QFileInfo::exists(render))
        GTEST_SKIP() << "tw-render is not built";
    if (pdfimages.isEmpty())
        GTEST_SKIP() << "pdfimages is not installed";

    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    struct Picture {
        const char* where;
        QString reference; // as the package's text names it
        QString file; // where it lies; empty for the one inside the package
        QSize size;
        bool prints;
    };
    const QList<Picture> pictures = {
        { "inside the package", QStringLiteral("assets/inside.png"), QString(), QSize(41, 31), true },
        { "beside it", QStringLiteral("beside.png"), downloads.filePath(QStringLiteral("beside.png")),
            QSize(53, 37), false },
        { "below it", QStringLiteral("photos/below.png"),
            downloads.filePath(QStringLiteral("photos/below.png")), QSize(67, 43), false },
        { "beside it, by its full path", downloads.filePath(QStringLiteral("full.png")),
            downloads.filePath(QStringLiteral("full.png")), QSize(71, 47), false },
    };
    QByteArray text = "# Received\n\n";
    for (const Picture& picture : pictures) {
        text += "![" + QByteArray(picture.where) + "](" + picture.reference.toUtf8() + ")\n\n";
        if (!picture.file.isEmpty()) {
            ASSERT_TRUE(writeFile(picture.file, png(picture.size.width(), picture.size.height())));
        }
    }
    const QString folder = QStringLiteral("Received.textbundle/");
    const std::optional<QByteArray> archive = ZipArchiveWriter::archiveData({
        { folder + QStringLiteral("text.md"), text },
        { folder + QStringLiteral("info.json"),
            QByteArrayLiteral(
                R"({"version": 2, "type": "net.daringfireball.markdown", "transient": false})") },
        { folder + QStringLiteral("assets/inside.png"), png(41, 31) },
    });
    ASSERT_TRUE(archive);
    const QString package = downloads.filePath(QStringLiteral("Received.tarnwick"));
    ASSERT_TRUE(writeFile(package, *archive));

    const QString output = downloads.filePath(QStringLiteral("out.pdf"));
    QString errors;
    run(render, { package, output }, &errors);
    ASSERT_TRUE(QFileInfo::exists(output)) << errors.toStdString();
    const QString list = run(pdfimages, { QStringLiteral("-list"), output });
    // "page num type width height ...", after two header lines.
    QStringList sizes;
    for (const QString& line : list.split(u'\n').mid(2)) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() > 4)
            sizes << fields.at(3) + u'x' + fields.at(4);
    }
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.where);
        const QString size = QStringLiteral("%1x%2").arg(picture.size.width()).arg(picture.size.height());
        EXPECT_EQ(sizes.contains(size), picture.prints) << list.toStdString();
        // A refused picture is named in the build's message, which the preview shows.
        if (!picture.prints) {
            EXPECT_TRUE(errors.contains(QStringLiteral("\"%1\"").arg(picture.reference)))
                << errors.toStdString();
        }
    }
}
