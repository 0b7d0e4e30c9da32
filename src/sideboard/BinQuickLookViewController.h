#pragma once

#include "platform/widgets/ViewController.h"

#include <QFont>
#include <QPointer>
#include <QString>

class QPlainTextEdit;

namespace tw {

class TWPopover;

// The content of the bin's preview popover: the card's text in an editable text view, in the
// 18-point system font with 20-point margins. The bin sets `contents` and `row` before the view
// loads and reads the text view's text back when the popover closes.
//
// Typing in the text view is never intercepted; a space typed while the focus is elsewhere in
// the popover closes it (the bin opens the preview with the same key).
class BinQuickLookViewController : public ViewController {
    Q_OBJECT

public:
    explicit BinQuickLookViewController(QObject* parent = nullptr);

    const QFont& font() const { return m_font; }
    // The editor of the card; exists once the view has loaded.
    QPlainTextEdit* textView() const { return m_textView; }
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    const QString& contents() const { return m_contents; }
    void setContents(const QString& contents) { m_contents = contents; }
    qreal xPadding() const { return m_xPadding; }
    qreal yPadding() const { return m_yPadding; }
    TWPopover* popover() const { return m_popover.data(); }
    void setPopover(TWPopover* popover) { m_popover = popover; }

    void viewDidLoad() override;
    void viewDidAppear() override;

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFont m_font;
    QPlainTextEdit* m_textView = nullptr;
    int m_row = -1;
    QString m_contents;
    qreal m_xPadding = 20;
    qreal m_yPadding = 20;
    QPointer<TWPopover> m_popover;
};

} // namespace tw
