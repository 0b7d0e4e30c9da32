#pragma once

#include "platform/widgets/AwakeFromNib.h"

#include <QColor>
#include <QFont>
#include <QLineEdit>

namespace tw {

class BorderedView;
class Theme;

// The search field of the navigator, assets and links panels, with a themable placeholder:
// setting `placeholderTextColor` restyles the current placeholder text in 13-point light system
// type, in that colour with its alpha replaced by 0.3. Changing the placeholder text alone
// keeps the last styling. The placeholder is set with setPlaceholderString(), never with
// QLineEdit's own placeholder, which would be drawn as well.
class CustomSearchField : public QLineEdit, public AwakeFromNib {
    Q_OBJECT
    Q_PROPERTY(QColor placeholderTextColor READ placeholderTextColor WRITE setPlaceholderTextColor)

public:
    // The styled placeholder: empty text when none has been styled.
    struct StyledPlaceholder {
        QString text;
        QColor color;
        QFont font;
    };

    explicit CustomSearchField(QWidget* parent = nullptr);

    QColor placeholderTextColor() const { return m_placeholderTextColor; }
    void setPlaceholderTextColor(const QColor& color);
    const StyledPlaceholder& placeholderAttributedString() const { return m_styled; }
    QString placeholderString() const { return m_placeholderString; }
    void setPlaceholderString(const QString& text);

    // Gives the field its white background.
    void awakeFromNib() override;

    // Colours the field and the bordered container it sits in from `theme`, so the pair reads
    // as one plain field (see ThemePalette::searchField).
    void applyTheme(const Theme& theme, BorderedView& container);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updatePlaceholderAttributedString(const QString& text);

    QColor m_placeholderTextColor = QColor::fromRgbF(1, 1, 0);
    StyledPlaceholder m_styled;
    QString m_placeholderString;
};

} // namespace tw
