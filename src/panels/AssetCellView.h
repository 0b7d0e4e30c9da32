#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace tw {

class AssetIconView;
class AssetNameField;
class GoalCancel;

// One row of the assets panel: the icon, the name and a small close button over a background
// colour. The panel sets every value; the cell only draws. A new cell's close button is disabled
// and hidden until its row is selected. When the cell paints, the close button takes
// `buttonColor` as both its colours, so a theme change reaches it at the next paint.
class AssetCellView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)

public:
    explicit AssetCellView(QWidget* parent = nullptr);

    // The identifier the panel makes its row cells under.
    static QString identifier(); // "AssetCell"

    AssetIconView* iconView() const { return m_iconView.data(); }
    AssetNameField* nameField() const { return m_nameField.data(); }
    GoalCancel* closeButton() const { return m_closeButton.data(); }
    // Each new close button starts disabled and hidden.
    void setCloseButton(GoalCancel* button);

    QColor buttonColor() const { return m_buttonColor; }
    void setButtonColor(const QColor& color) { m_buttonColor = color; }
    QColor backgroundColor() const { return m_backgroundColor; }
    // Repaints the cell.
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<AssetIconView> m_iconView;
    QPointer<AssetNameField> m_nameField;
    QPointer<GoalCancel> m_closeButton;
    QColor m_buttonColor = Qt::green;
    QColor m_backgroundColor = Qt::transparent;
};

} // namespace tw
