#pragma once

#include <QHeaderView>

namespace tw {

// The characters table's horizontal header: every section as usual, and the highlight column's
// section (highlightSection(); none when -1) with the HighlightImage in place of a title.
class HighlightColumn : public QHeaderView {
    Q_OBJECT

public:
    explicit HighlightColumn(QWidget* parent = nullptr);

    int highlightSection() const { return m_highlightSection; }
    void setHighlightSection(int section);

    // Where the image goes in a section of `sectionRect` (section coordinates): the image's
    // size, centred vertically.
    static QRectF imageDestination(const QRect& sectionRect);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_highlightSection = -1;
};

} // namespace tw
