#pragma once

#include <QString>
#include <QtGlobal>

namespace tw {

// A character cue of a finished pagination and the page (from 1) it stands on.
struct PagedCue {
    QString text;
    qint64 page = 0;
};

} // namespace tw
