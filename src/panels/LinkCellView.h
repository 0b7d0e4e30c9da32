#pragma once

#include "panels/ImageLinkView.h"
#include "panels/ReferenceTagView.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace tw {

// One row of the links panel: a bold main text, a second line (urlField) and, for reference
// rows, a tag glyph (refTagView) or, for image rows, an image glyph. The cell's kind is its
// objectName ("LinkCell", "RefCell", "RefLinkCell", "ImageCell"). Cells take no mouse events:
// clicks go to the table. Main thread only.
class LinkCellView : public QWidget {
    Q_OBJECT

public:
    explicit LinkCellView(const QString& identifier, QWidget* parent = nullptr);

    QLabel* textField() const { return m_textField; }
    QLabel* urlField() const { return m_urlField.data(); }
    ReferenceTagView* refTagView() const { return m_refTagView.data(); }
    ImageLinkView* imageView() const { return m_imageView.data(); }

    QColor borderColor() const { return m_borderColor; }
    // Stores the colour, hands it to the tag glyph (when the cell has one) and repaints.
    void setBorderColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    // The fill of the whole cell (the panel's selection colour, or clear); repaints.
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_textField = nullptr;
    QPointer<QLabel> m_urlField;
    QPointer<ReferenceTagView> m_refTagView;
    QPointer<ImageLinkView> m_imageView;
    QColor m_borderColor = QColor(Qt::red);
    QColor m_backgroundColor = QColor(Qt::transparent);
};

} // namespace tw
