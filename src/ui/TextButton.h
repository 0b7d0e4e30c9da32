#pragma once

#include "platform/widgets/AwakeFromNib.h"

#include <QColor>
#include <QFont>
#include <QPushButton>

namespace tw {

// A push button whose title is plain text in a colour, size and weight of its own: centred,
// `fontSize` points, bold or light. Setting the title or the text colour rebuilds the styled
// title at once; setting `fontSize` or `useBold` alone shows at the next rebuild
// (configureButtonTitle()). Only the styled title is painted, no bezel.
class TextButton : public QPushButton, public AwakeFromNib {
    Q_OBJECT
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(bool useBold READ useBold WRITE setUseBold)

public:
    // The title as it is shown.
    struct StyledTitle {
        QString text;
        QColor color;
        QFont font;
        Qt::Alignment alignment = Qt::AlignHCenter;
    };

    explicit TextButton(QWidget* parent = nullptr);

    QString title() const { return text(); }
    void setTitle(const QString& title);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size) { m_fontSize = size; }
    bool useBold() const { return m_useBold; }
    void setUseBold(bool bold) { m_useBold = bold; }

    // Rebuilds the styled title from the title, colour, size and weight.
    virtual void configureButtonTitle();
    const StyledTitle& attributedTitle() const { return m_attributedTitle; }

    // Applies the values set so far.
    void awakeFromNib() override { configureButtonTitle(); }

    QSize sizeHint() const override;

protected:
    void setAttributedTitle(const StyledTitle& title);
    void paintEvent(QPaintEvent* event) override;

    // The system font at `size` points (one point is one device-independent pixel).
    static QFont systemFont(double size, QFont::Weight weight);

private:
    QColor m_textColor = QColor::fromRgbF(0, 1, 0);
    double m_fontSize = 13;
    bool m_useBold = false;
    StyledTitle m_attributedTitle;
};

} // namespace tw
