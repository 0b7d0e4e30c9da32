#pragma once

#include <QColor>
#include <QStackedWidget>

namespace tw {

// The page stack of the callout cards. It paints its own background (white unless set) under
// the card showing, blended over what lies behind it.
class CalloutTabView : public QStackedWidget {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)

public:
    explicit CalloutTabView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor = Qt::white;
};

} // namespace tw
