#pragma once

#include <QWidget>

namespace tw {

// The visible part of a scroll area whose content is laid out from the top: the content's
// origin is the top-left corner, as it is for every Qt widget. Exists so interface layouts can
// name it; isFlipped() states the fact for code ported from y-up drawing.
class CustomClipView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    bool isFlipped() const { return true; }
};

} // namespace tw
