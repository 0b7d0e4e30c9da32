#include "platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace tw {

namespace {

// The folder of the running program, with links resolved.
QString programFolder()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// Where modules are looked for, first to last. The build's own module folder counts only for a
// program that runs from that build: an installed program never loads code from a folder that
// was merely compiled into it, which may since belong to anyone.
QStringList moduleFolders()
{
    QStringList folders;
    const QString program = programFolder();
    const QString buildRoot = QFileInfo(QStringLiteral(TW_BUILD_ROOT)).canonicalFilePath();
    if (!program.isEmpty() && !buildRoot.isEmpty()
        && (program == buildRoot || program.startsWith(buildRoot + u'/')))
        folders.append(QStringLiteral(TW_MODULE_BUILD_DIR));
    if (!program.isEmpty())
        folders.append(QDir::cleanPath(program + QStringLiteral("/" TW_MODULE_FROM_PROGRAM)));
    folders.append(QStringLiteral(TW_MODULE_INSTALL_DIR));
    return folders;
}

} // namespace

void* Modules::function(const QString& fileName, const char* symbol)
{
    for (const QString& folder : moduleFolders()) {
        const QString path = folder + u'/' + fileName;
        if (!QFileInfo::exists(path))
            continue;
        // QLibrary leaves the module loaded when it goes away; loading it again only counts up.
        QLibrary library(path);
        if (const QFunctionPointer found = library.resolve(symbol))
            return reinterpret_cast<void*>(found);
    }
    return nullptr;
}

} // namespace tw
