#pragma once

#include "documents/Document.h"
#include "panels/CharacterHighlightView.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/ViewController.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

namespace tw {

// The content of the colour popover of the characters window: a row of highlight circles, one
// per offered colour and a last one that removes the colour. Choosing a circle stores its colour
// under characterName() in the document's highlight colours, or removes the name's entry
// (marking the document edited and asking it for one rebuild), and closes the popover. A
// circle chosen after the document has gone changes nothing but still closes the popover.
//
// The document and the popover are held weakly; the characters window sets all three
// properties before showing the popover. Main thread only.
class ColorPickerViewController : public ViewController {
    Q_OBJECT

public:
    explicit ColorPickerViewController(QObject* parent = nullptr);
    ~ColorPickerViewController() override;

    // The colours offered, in the order the circles show them.
    static QList<QColor> offeredColors();

    Document* parentDocument() const { return m_parentDocument.data(); }
    void setParentDocument(Document* document) { m_parentDocument = document; }
    QString characterName() const { return m_characterName; }
    void setCharacterName(const QString& name) { m_characterName = name; }
    Popover* popover() const { return m_popover.data(); }
    void setPopover(Popover* popover) { m_popover = popover; }

    // The circles of the loaded view, the removing one last.
    QList<CharacterHighlightView*> circles() const;

    // The action of every circle; `sender` is the circle chosen (anything else changes nothing).
    void selectColor(QObject* sender);

protected:
    void loadView() override;

private:
    QPointer<Document> m_parentDocument;
    QString m_characterName;
    QPointer<Popover> m_popover;
    QList<QPointer<CharacterHighlightView>> m_circles;
};

} // namespace tw
