#pragma once

#include "text/model/LineNumberController.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace tw {

class Document;
class TWTextView;

// The editor's line numbers: a strip over the left edge of the text view's viewport that
// prints each visible element's item number level with its first line, right-aligned, in a
// small system font. Its width follows the widest number shown (the width of "9999" at least,
// plus 8 points) and becomes the text view's padding, which the view applies at its next
// margin layout.
//
// Before each paint it asks its LineNumberController for the positions of the elements whose
// start is on screen; scrolling and edits repaint it. Owned by whoever makes it (the editor
// controller), a child of the text view. Main thread only.
class LineNumberRulerView : public QWidget {
    Q_OBJECT

public:
    // The font size of the numbers, in points (the platform's smallest control size).
    static constexpr double FontSize = 9.0;

    LineNumberRulerView(Document* document, TWTextView* textView);
    ~LineNumberRulerView() override;

    LineNumberController* lineNumberController() const { return m_controller.get(); }
    TWTextView* textView() const { return m_textView; }
    // Teardown: stops measuring the text view.
    void clearTextView();

    bool drawLineNumbers() const { return m_drawLineNumbers; }
    // False also hides the ruler. Turning it on starts one parse (none ran while hidden), so
    // the numbers show without waiting for a change of the text.
    void setDrawLineNumbers(bool draw);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    // Extra line spacing as a fraction of the font size; used at the next paint.
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing) { m_lineSpacing = spacing; }
    double minimumWidth() const { return m_minimumWidth; }

    static QFont numberFont();
    static double measure(const QString& text);

    // Computes the positions and the width as a paint would (tests call it without painting).
    void updateBeforeDraw();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Geometry;
    void updateFrame();
    void placeOverViewport();

    QPointer<TWTextView> m_textView;
    std::unique_ptr<Geometry> m_geometry;
    std::unique_ptr<LineNumberController> m_controller;
    bool m_drawLineNumbers = true;
    QColor m_backgroundColor;
    QColor m_textColor;
    double m_lineSpacing = 0;
    double m_minimumWidth = 0;
};

} // namespace tw
