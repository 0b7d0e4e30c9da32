#pragma once

#include <QString>
#include <QWidget>

namespace tw {

class PillTextField;

// The row of one stylesheet in the stylesheet chooser: its title on a pill. The pill is blue
// while the row is the document's stylesheet and grey while the pointer is over another row; a
// click is reported through clicked(). Hover follows the row's current bounds, also after it is
// resized.
class TemplateCellView : public QWidget {
    Q_OBJECT

public:
    explicit TemplateCellView(QWidget* parent = nullptr);

    PillTextField* titleLabel() const { return m_titleLabel; }

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PillTextField* m_titleLabel;
};

} // namespace tw
