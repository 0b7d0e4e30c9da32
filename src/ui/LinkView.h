#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace tw {

// A view with a fill flag, two colours and an optional tag text that draws nothing beyond what
// a plain widget draws. Nothing reads its fields.
class LinkView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    bool fill = false;
    QColor color = QColor(Qt::gray);
    QColor textColor = QColor(Qt::gray);
    std::optional<QString> tagText;
};

} // namespace tw
