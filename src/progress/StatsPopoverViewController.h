#pragma once

#include "platform/widgets/ViewController.h"

#include <QColor>

class QLabel;

namespace tw {

// The content of the statistics panel's two help popovers ("DifficultyPopover" and
// "ReadingTimePopover"): a short explanatory text. No behaviour of its own. Main thread only.
class StatsPopoverViewController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)

public:
    explicit StatsPopoverViewController(const QString& helpText = QString(), QObject* parent = nullptr);

    static QString difficultySceneIdentifier(); // "DifficultyPopover"
    static QString readingTimeSceneIdentifier(); // "ReadingTimePopover"
    // The texts of the two scenes.
    static QString difficultyHelpText();
    static QString readingTimeHelpText();

    QString helpText() const { return m_helpText; }
    QLabel* textLabel() const { return m_label; }

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);

protected:
    void loadView() override;

private:
    QString m_helpText;
    QLabel* m_label = nullptr;
    QColor m_textColor = Qt::black;
};

} // namespace tw
