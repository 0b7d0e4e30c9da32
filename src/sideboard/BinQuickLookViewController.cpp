#include "sideboard/BinQuickLookViewController.h"

#include "platform/FontResolver.h"
#include "ui/TWPopover.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tw {

BinQuickLookViewController::BinQuickLookViewController(QObject* parent)
    : ViewController(parent)
    , m_font(FontResolver::systemFont(18))
{
    // Widget fonts are sized in pixels: one point is one device-independent pixel.
    m_font.setPixelSize(18);
}

void BinQuickLookViewController::loadView()
{
    auto* view = new QWidget();
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textView = new QPlainTextEdit(view);
    m_textView->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_textView);
    view->setFocusPolicy(Qt::ClickFocus);
    view->installEventFilter(this);
    setView(view);
}

void BinQuickLookViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The margins are the same on every side, so the document margin gives both insets.
    m_textView->document()->setDocumentMargin(std::max(m_xPadding, m_yPadding));
    m_textView->setFont(m_font);
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 0, 217));
    palette.setColor(QPalette::Base, Qt::transparent);
    m_textView->setPalette(palette);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setPlainText(m_contents);
}

void BinQuickLookViewController::viewDidAppear()
{
    ViewController::viewDidAppear();
    QTextCursor cursor = m_textView->textCursor();
    cursor.setPosition(0);
    m_textView->setTextCursor(cursor);
    if (m_textView->window()->isVisible())
        m_textView->setFocus(Qt::OtherFocusReason);
}

bool BinQuickLookViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the view itself only while the text view does not have the focus.
    if (watched == viewIfLoaded() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == u" " && m_popover) {
            m_popover->performClose();
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

} // namespace tw
