/*
 * Builds the content of a help popover: one word-wrapped label of fixed width inside a margin,
 * holding the text given to the constructor. The text colour is kept in a member as well as in the
 * label's palette, so it can be set before or after loadView() has made the label.
 */
#include "progress/StatsPopoverViewController.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tw {

namespace {

// Wide enough for a few lines of help; the height follows the text.
constexpr int helpWidth = 260;

} // namespace

StatsPopoverViewController::StatsPopoverViewController(const QString& helpText, QObject* parent)
    : ViewController(parent)
    , m_helpText(helpText)
{
}

QString StatsPopoverViewController::difficultySceneIdentifier()
{
    return QStringLiteral("DifficultyPopover");
}

QString StatsPopoverViewController::readingTimeSceneIdentifier()
{
    return QStringLiteral("ReadingTimePopover");
}

QString StatsPopoverViewController::difficultyHelpText()
{
    return tr("Words are counted as a word processor counts them: numbers count, punctuation does "
              "not. Readability follows the Flesch reading-ease score, which rises with short "
              "sentences and short words: above 90 reads very easily, below 30 is hard going. The "
              "grade is the school year a reader needs to follow the text comfortably.");
}

QString StatsPopoverViewController::readingTimeHelpText()
{
    return tr("Reading time estimates how long it takes to read the text silently, at an average "
              "pace of 275 words a minute. A dialogue-heavy script plays differently on screen: as "
              "a rule of thumb, one screenplay page runs about a minute.");
}

void StatsPopoverViewController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(14, 12, 14, 12);
    m_label = new QLabel(m_helpText, view);
    m_label->setWordWrap(true);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFixedWidth(helpWidth);
    column->addWidget(m_label);
    view->adjustSize();
    setView(view);
    // Applies the colour stored so far, which may have been set while there was no label yet; this
    // has to follow the label's creation.
    setTextColor(m_textColor);
}

void StatsPopoverViewController::setTextColor(const QColor& color)
{
    m_textColor = color;
    // Before loadView() the colour is only remembered.
    if (!m_label)
        return;
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, color);
    m_label->setPalette(palette);
}

} // namespace tw
