#pragma once

#include "ui/PassthroughView.h"
#include "ui/model/PaintedContrast.h"

#include <QColor>
#include <QString>

class QLabel;

namespace tw {

class PlaceholderActionButton;

// The message that covers a side panel while it has nothing to show: a centred main message
// ("Placeholder" until a panel sets its own), an optional secondary line "Click here to edit"
// near the top left, and a hidden "Convert to .tarnwick" button below the message that a panel
// may show and give an action.
//
// Layout, for a view W wide and H high (recomputed whenever the text or the size changes): the
// message wraps within W - 40 and sits at x 20, vertically centred; the button is 150 x 27,
// centred horizontally, its lower edge 47 points below the message's lower edge; the secondary
// line is 150 wide at x 15, 9 points below the top edge.
//
// Being a PassthroughView, a click outside its visible subviews reaches the panel beneath.
class PlaceholderView : public PassthroughView {
    Q_OBJECT

public:
    explicit PlaceholderView(QWidget* parent = nullptr);

    QLabel* textField() const { return m_textField; }
    QLabel* secondaryTextField() const { return m_secondaryTextField; }
    PlaceholderActionButton* actionButton() const { return m_actionButton; }

    bool showConvertToTarnwickButton() const { return m_showConvertToTarnwickButton; }
    void setShowConvertToTarnwickButton(bool show) { m_showConvertToTarnwickButton = show; }
    // When set, the secondary line becomes a subview (once); it is never taken out again.
    bool includeSecondaryText() const { return m_includeSecondaryText; }
    void setIncludeSecondaryText(bool include);

    QColor color() const { return m_color; }
    // Recolours the main message only.
    void setColor(const QColor& color);
    QColor secondaryColor() const { return m_secondaryColor; }
    // Recolours the secondary line only.
    void setSecondaryColor(const QColor& color);
    // The secondary line as it is painted (its text, font and width), for colours that must
    // read as painted.
    PaintedContrast::Glyph secondaryTextGlyph() const;
    QString text() const { return m_text; }
    void setText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void configureSecondaryTextField();
    void layoutSubviews();

    QLabel* m_textField = nullptr;
    QLabel* m_secondaryTextField = nullptr;
    PlaceholderActionButton* m_actionButton = nullptr;
    bool m_showConvertToTarnwickButton = false;
    bool m_includeSecondaryText = false;
    QColor m_color;
    QColor m_secondaryColor;
    QString m_text;
};

} // namespace tw
