#pragma once

#include <QSet>
#include <QString>

namespace tw {

// The title-page keys the parsers accept, all lower case. The two-letter keys are the short
// forms of the nine position keys ("tc" = "top center" ...); readers of the title page look
// up both forms.
class TitlePageWhitelist {
public:
    static const QSet<QString>& keys();
    static bool contains(const QString& lowerCaseKey);
};

} // namespace tw
