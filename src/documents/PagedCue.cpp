#include "documents/PagedCue.h"

#include "pagination/Page.h"
#include "pagination/PaginatedElement.h"
#include "pagination/Paginator.h"

#include <QSet>

namespace tw {

QList<PagedCue> PagedCue::onPagesOf(const Paginator& paginator)
{
    return onPages(paginator.pages());
}

QList<PagedCue> PagedCue::onPages(const QList<PagePtr>& pages)
{
    // Each distinct text is copied once: sharing the build's strings would keep its small
    // blocks alive for as long as the cues are kept.
    QList<PagedCue> cues;
    QSet<QString> texts;
    qint64 page = 0;
    for (const PagePtr& laidOut : pages) {
        ++page;
        for (const PaginatedElementPtr& placed : laidOut->elements) {
            if (!placed->element
                || (placed->element->type != ElementType::characterCue
                    && placed->element->type != ElementType::dualDialogueCharacterCue))
                continue;
            const QString& text = placed->element->text;
            auto known = texts.constFind(text);
            if (known == texts.cend())
                known = texts.insert(QString(text.constData(), text.size()));
            cues.append(PagedCue { *known, page });
        }
    }
    return cues;
}

} // namespace tw
