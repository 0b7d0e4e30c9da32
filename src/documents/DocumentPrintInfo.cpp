/*
 * Keeps print settings per document by hanging a named QObject child on it and finding that child
 * again. Reading never creates the child: without one it answers with the default paper, asked for
 * anew on each call. The first write creates the child, and later writes reuse it.
 */
#include "documents/DocumentPrintInfo.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/NotificationCenter.h"
#include "platform/SystemPaper.h"

#include <QObject>

namespace tw {

namespace {

// Holds a document's settings as a child of the document, so they live and die with it.
class PrintInfoHolder : public QObject {
public:
    explicit PrintInfoHolder(QObject* parent)
        : QObject(parent)
    {
        setObjectName(holderName());
    }
    static QString holderName() { return QStringLiteral("tw.printInfo"); }

    PrintInfo value;
};

// Looks at direct children only; null means that no settings were stored yet.
PrintInfoHolder* holderOf(const Document& document)
{
    const QList<QObject*>& children = document.children();
    for (QObject* child : children) {
        if (child->objectName() == PrintInfoHolder::holderName())
            return dynamic_cast<PrintInfoHolder*>(child);
    }
    return nullptr;
}

} // namespace

PrintInfo DocumentPrintInfo::printInfo(const Document& document)
{
    const PrintInfoHolder* holder = holderOf(document);
    return holder ? holder->value : PrintInfo::forPaper(SystemPaper::defaultPaper());
}

void DocumentPrintInfo::setPrintInfo(Document& document, const PrintInfo& printInfo)
{
    PrintInfoHolder* holder = holderOf(document);
    // The document, passed as parent, owns the holder and deletes it.
    if (!holder)
        holder = new PrintInfoHolder(&document);
    // Stored before the post and the rebuild request, so whoever reacts to either reads the new
    // settings.
    holder->value = printInfo;
    NotificationCenter::defaultCenter().post(NotificationName::printInfoDidChange());
    document.requestRebuild();
}

} // namespace tw
