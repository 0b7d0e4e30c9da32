#pragma once

#include "platform/AttributedString.h"
#include "platform/NotificationCenter.h"
#include "sideboard/SideboardChildViewController.h"

#include <QMetaObject>

namespace tw {

class ScratchpadTextView;

// The sideboard's scratchpad: a free-form note kept in the document (`scratchPad`, saved with
// it) and edited in one text view.
//
// While the panel is on screen the document is bound to it: on appearing, the stored note is
// copied into the view unless the view already shows it, and from then on every edit (typing,
// pasting, cutting, undoing) sets the panel's `attributedString` (plain text, no attributes) and
// with it the document's `scratchPad`, as the writer's edit (Document::editScratchPad), which
// marks the document edited. Each of the document's save points ends the note's typing step, so
// an undo never takes back more than was typed since the last save. On disappearing the binding
// goes, so edits reach the document only from a visible panel. A reload of the panel's own
// document (forceDocumentReload) reads the note again; loading a note is no edit.
//
// The placeholder shows, and the export button is disabled, while the note holds nothing but
// white space. The text size follows "SidebarTextSize" at 13/11 of the other panels' sizes (13
// points for the default). A click on the placeholder's messages puts the caret at the end of
// the note, so what is typed next goes in.
class ScratchpadViewController : public SideboardChildViewController {
    Q_OBJECT

public:
    explicit ScratchpadViewController(QObject* parent = nullptr);
    ~ScratchpadViewController() override;

    static QString placeholderText(); // "The Scratchpad is a place to make notes about your document."
    // The note's point size for a "SidebarTextSize" choice.
    static double notePointSize(qint64 choice);

    ScratchpadTextView* textView() const { return m_textView; }
    const AttributedString& attributedString() const { return m_attributedString; }
    // Stores the note and, while bound, hands it to the document.
    void setAttributedString(const AttributedString& note);

    void updateCurrentFont();
    void showOrHidePlaceholder();
    std::optional<QString> exportString() const override;

    void updateColors() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;

protected:
    void loadView() override;
    // A press on the placeholder's messages ("Click here to edit") starts editing the note.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void configureTextView();
    void forceDocumentReload(const Notification& notification);
    void textDidChange();
    void removeObservers();
    // Typing from here on is an undo step of its own.
    void endTypingStep();

    ScratchpadTextView* m_textView = nullptr;
    AttributedString m_attributedString;
    QPointer<Document> m_boundDocument;
    QList<NotificationCenter::Token> m_observers;
    QMetaObject::Connection m_savePoints;
    bool m_loadingNote = false;
};

} // namespace tw
