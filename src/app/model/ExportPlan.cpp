/*
 * Derives the names, extensions and menu titles of export and print from the arguments alone. The
 * save name and the print name share one extension-stripping helper and fall back to "Untitled".
 */
#include "app/model/ExportPlan.h"

#include <QDir>
#include <QFileInfo>

namespace tw {

namespace {

QString withoutLastExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A leading dot does not count: ".fountain" stays whole, while "Pilot.final.fountain" becomes
    // "Pilot.final".
    return dot > 0 ? fileName.left(dot) : fileName;
}

} // namespace

QString ExportPlan::nameFieldValue(const QUrl& fileURL)
{
    const QString name = withoutLastExtension(QFileInfo(fileURL.path()).fileName());
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

QString ExportPlan::plainTextExtension(DocumentMode mode)
{
    switch (mode) {
    case DocumentMode::markdown:
        return QStringLiteral("md");
    case DocumentMode::plainText:
        return QStringLiteral("txt");
    case DocumentMode::fountain:
        break;
    }
    return QStringLiteral("fountain");
}

QString ExportPlan::plainTextMenuTitle(DocumentMode mode)
{
    switch (mode) {
    case DocumentMode::markdown:
        return QStringLiteral("Markdown");
    case DocumentMode::plainText:
        return QStringLiteral("Plain Text (.txt)");
    case DocumentMode::fountain:
        break;
    }
    return QStringLiteral("Fountain");
}

QString ExportPlan::printFilePath(
    const QString& previewsFolder, double secondsSinceEpoch, const QString& displayName)
{
    // QDir takes an empty path as the current directory, so the PDF would land there.
    if (previewsFolder.isEmpty())
        return QString();
    QString name = withoutLastExtension(displayName);
    // The name becomes one file inside the folder: no separator may lead it elsewhere.
    name.replace(u'/', u'-');
    // Tested after the stripping, which can itself leave dots: "..." becomes "..", then
    // "Untitled".
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("Untitled");
    // Fixed notation avoids an exponent in the folder name: 12.5 gives "12.500000".
    const QString time = QString::number(secondsSinceEpoch, 'f', 6);
    return QDir(previewsFolder).filePath(time + QStringLiteral("/previews/") + name + QStringLiteral(".pdf"));
}

} // namespace tw
