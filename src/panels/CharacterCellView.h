#pragma once

#include "panels/CharacterHighlightView.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

namespace tw {

// A cell of the characters table, made for one cell identifier:
// - "CharacterCell": the name ("text") in the row's font ("font") and text colour ("color");
// - "LinesCell": the number of cues ("numberOfLines");
// - "FirstPageCell": the first page ("firstPage");
// - "HighlightCell": a highlight circle (highlightView()) and no text.
// setObjectValue() takes the row's value map and shows the keys of its kind. The cell paints
// its background colour (white unless changed) behind its content. It lets pointer events
// through to the table, which decides what a click on a row does. Main thread only.
class CharacterCellView : public QWidget {
    Q_OBJECT

public:
    static const QString& characterCellIdentifier(); // "CharacterCell"
    static const QString& linesCellIdentifier(); // "LinesCell"
    static const QString& firstPageCellIdentifier(); // "FirstPageCell"
    static const QString& highlightCellIdentifier(); // "HighlightCell"

    explicit CharacterCellView(const QString& identifier, QWidget* parent = nullptr);

    QString identifier() const { return m_identifier; }
    // The circle of a highlight cell; nullptr in the other cells.
    CharacterHighlightView* highlightView() const { return m_highlightView.data(); }
    // The text of a name, lines or first-page cell.
    QLabel* textField() const { return m_textField.data(); }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    void setObjectValue(const QVariantMap& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_identifier;
    QPointer<CharacterHighlightView> m_highlightView;
    QPointer<QLabel> m_textField;
    QColor m_backgroundColor = QColor(Qt::white);
};

} // namespace tw
