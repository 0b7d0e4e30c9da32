/*
 * Empties the folder of saved-version copies, either entirely or except for those that open
 * documents still hold. Both public removals go through removeCopies and differ only in the set of
 * held paths they pass, which is empty when everything goes.
 */
#include "platform/SavedVersions.h"

#include "platform/DocumentBase.h"
#include "platform/DocumentController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace tw {

namespace {

void removeCopies(const DocumentController& documents, const QSet<QString>& held)
{
    const QDir copies(SavedVersions::folder(documents));
    // Hidden brings in names that start with a dot, and System brings in links whose target is
    // gone.
    for (const QFileInfo& copy :
        copies.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (held.contains(copy.absoluteFilePath()))
            continue;
        // A package's copy is a folder; a link is removed, never followed.
        if (copy.isDir() && !copy.isSymLink())
            QDir(copy.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(copy.absoluteFilePath());
    }
}

} // namespace

QString SavedVersions::folder(const DocumentController& documents)
{
    return documents.autosaveFolder() + u'/' + DocumentBase::savedVersionsFolderName();
}

void SavedVersions::removeUnheld(const DocumentController& documents)
{
    QSet<QString> held;
    for (const DocumentBase* document : documents.documents()) {
        // Made absolute because removeCopies compares paths as plain strings.
        if (!document->savedVersionPath().isEmpty())
            held.insert(QFileInfo(document->savedVersionPath()).absoluteFilePath());
    }
    removeCopies(documents, held);
}

void SavedVersions::removeAll(const DocumentController& documents)
{
    removeCopies(documents, {});
}

} // namespace tw
