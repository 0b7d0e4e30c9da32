#pragma once

#include "Parsers/Element.h"
#include "interchange/XMLDocument.h"
#include "interchange/XMLNode.h"

#include <QByteArray>

namespace tw {

// Builds word/document.xml of a DOCX package: one plain paragraph (w:p, w:r, w:t) per element,
// with no paragraph or run properties, no section properties and no styles. A section header
// keeps its text as it is; every other element's text is trimmed of white space and line ends
// and marked xml:space="preserve". Mark-up characters the parser left in a text stay in it.
class DOCXDocumentWriter {
public:
    DOCXDocumentWriter();

    const XMLDocument& xmlDocument() const { return m_xmlDocument; }
    // The w:body element paragraphs are appended to.
    const XMLNodePtr& bodyNode() const { return m_bodyNode; }

    void addElements(const ElementList& elements);
    // Appends the paragraph of an element that is not a section header.
    void addNormalParagraph(const Element& element);

    // document.xml without pretty printing.
    QByteArray xmlData() const;

private:
    void addParagraph(const QString& text, bool preserveSpace);

    XMLDocument m_xmlDocument;
    XMLNodePtr m_bodyNode;
};

} // namespace tw
