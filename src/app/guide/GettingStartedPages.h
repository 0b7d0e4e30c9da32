#pragma once

#include <QString>

class QWidget;

namespace tw {

// The ten pages of the getting-started guide, built in code. build() fills `page` (an empty
// widget) with the page's title, text and, for pages with a clip, the container the clip
// plays in, which it returns (nullptr for a page without one).
class GettingStartedPages {
public:
    GettingStartedPages() = delete;

    static QString title(int index);
    static QWidget* build(int index, QWidget* page);
};

} // namespace tw
