#pragma once

#include <QColor>
#include <QWidget>

namespace tw {

// The launch window's background: a rectangle with corners rounded at 5 pixels, filled with
// `backgroundColor` ("f1f1f2" unless set); what lies outside the corners stays transparent.
class LaunchWindowContentView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)

public:
    static constexpr double cornerRadius = 5;

    explicit LaunchWindowContentView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
};

} // namespace tw
