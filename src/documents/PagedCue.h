#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace tw {

class Page;
class Paginator;

// A character cue of a finished pagination and the page (from 1) it stands on.
struct PagedCue {
    QString text;
    qint64 page = 0;

    // The cues of a finished pagination's pages, in page order.
    static QList<PagedCue> onPagesOf(const Paginator& paginator);
    static QList<PagedCue> onPages(const QList<std::shared_ptr<Page>>& pages);
};

} // namespace tw
