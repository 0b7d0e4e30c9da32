#pragma once

#include "Parsers/Element.h"
#include "interchange/XMLDocument.h"
#include "interchange/XMLNode.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace tw {

// Builds word/document.xml of a DOCX package: one plain paragraph (w:p, w:r, w:t) per element,
// with no paragraph or run properties, no section properties and no styles. A section header
// keeps its text as it is; every other element's text is trimmed of white space and line ends
// and marked xml:space="preserve". Mark-up characters the parser left in a text stay in it,
// footnote references ("[^tag]") too.
//
// Footnotes, when given, are paragraphs of the same kind: after an element, one for each of
// its references that names a note, "[^tag]. text" (the tag as the element's paragraph shows
// it), last reference first, as the PDF prints the notes of one element.
class DOCXDocumentWriter {
public:
    DOCXDocumentWriter();

    const XMLDocument& xmlDocument() const { return m_xmlDocument; }
    // The w:body element paragraphs are appended to.
    const XMLNodePtr& bodyNode() const { return m_bodyNode; }

    void addElements(const ElementList& elements);
    // The same, each element followed by the paragraphs of the notes it refers to; `footnotes`
    // maps a tag to its note's text.
    void addElements(const ElementList& elements, const QHash<QString, QString>& footnotes);
    // Appends the paragraph of an element that is not a section header.
    void addNormalParagraph(const Element& element);

    // document.xml without pretty printing.
    QByteArray xmlData() const;

private:
    void addElement(const Element& element);
    void addFootnoteParagraphs(const Element& element, const QHash<QString, QString>& footnotes);
    void addParagraph(const QString& text, bool preserveSpace);

    XMLDocument m_xmlDocument;
    XMLNodePtr m_bodyNode;
};

} // namespace tw
