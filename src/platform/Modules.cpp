#include "platform/Modules.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace tw {

void* Modules::function(const QString& fileName, const char* symbol)
{
    QStringList folders { QStringLiteral(TW_MODULE_BUILD_DIR) };
    if (QCoreApplication::instance())
        folders.append(QCoreApplication::applicationDirPath() + QStringLiteral("/" TW_MODULE_FROM_PROGRAM));
    folders.append(QStringLiteral(TW_MODULE_INSTALL_DIR));
    for (const QString& folder : folders) {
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
