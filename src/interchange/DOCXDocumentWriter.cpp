/*
 * Builds the XML tree of a word processing document paragraph by paragraph and serialises it on
 * request. The constructor makes the root and its body; addElements then sends elements through
 * addElement and, when notes are given, addFootnoteParagraphs, and both end in addParagraph.
 * Paragraphs are appended, so the order of calls is the order of the text, and a second
 * addElements call adds to what is there.
 */
#include "interchange/DOCXDocumentWriter.h"

#include "interchange/FootnoteReferences.h"

namespace tw {

namespace {

// Declares the namespace prefixes on the root so that the elements below it can use them. The w
// prefix has to stay, because the names w:body, w:p, w:r and w:t depend on it.
XMLNodePtr makeRoot()
{
    XMLNodePtr root = XMLNode::element(QStringLiteral("w:document"));
    root->setAttribute(QStringLiteral("xmlns:o"), QStringLiteral("urn:schemas-microsoft-com:office:office"));
    root->setAttribute(QStringLiteral("xmlns:r"),
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"));
    root->setAttribute(QStringLiteral("xmlns:v"), QStringLiteral("urn:schemas-microsoft-com:vml"));
    root->setAttribute(QStringLiteral("xmlns:ve"),
        QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006"));
    root->setAttribute(QStringLiteral("xmlns:w"),
        QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"));
    root->setAttribute(QStringLiteral("xmlns:w10"), QStringLiteral("urn:schemas-microsoft-com:office:word"));
    root->setAttribute(QStringLiteral("xmlns:wp"),
        QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"));
    return root;
}

} // namespace

DOCXDocumentWriter::DOCXDocumentWriter()
    : m_xmlDocument(makeRoot())
{
    m_xmlDocument.setStandalone(false);
    m_bodyNode = m_xmlDocument.root()->addElement(QStringLiteral("w:body"));
}

void DOCXDocumentWriter::addElements(const ElementList& elements)
{
    addElements(elements, {});
}

void DOCXDocumentWriter::addElements(const ElementList& elements, const QHash<QString, QString>& footnotes)
{
    for (const ElementPtr& element : elements) {
        if (!element)
            continue;
        addElement(*element);
        if (!footnotes.isEmpty())
            addFootnoteParagraphs(*element, footnotes);
    }
}

void DOCXDocumentWriter::addElement(const Element& element)
{
    if (element.type == ElementType::sectionHeader)
        addParagraph(element.text, false);
    else
        addNormalParagraph(element);
}

// Walks the tags backwards and skips those without a note. If the tags are 1 and 2 and both have
// notes, the paragraph for [^2] comes before the one for [^1].
void DOCXDocumentWriter::addFootnoteParagraphs(
    const Element& element, const QHash<QString, QString>& footnotes)
{
    const QStringList tags = FootnoteReferences::tags(element.text);
    for (auto tag = tags.crbegin(); tag != tags.crend(); ++tag) {
        const auto note = footnotes.constFind(*tag);
        // With an empty note the text "[^1]. " loses its last space and becomes "[^1].".
        if (note != footnotes.constEnd())
            addParagraph((QStringLiteral("[^") + *tag + QStringLiteral("]. ") + *note).trimmed(), true);
    }
}

void DOCXDocumentWriter::addNormalParagraph(const Element& element)
{
    addParagraph(element.text.trimmed(), true);
}

void DOCXDocumentWriter::addParagraph(const QString& text, bool preserveSpace)
{
    XMLNodePtr textNode = m_bodyNode->addElement(QStringLiteral("w:p"))
                              ->addElement(QStringLiteral("w:r"))
                              ->addElement(QStringLiteral("w:t"));
    if (preserveSpace)
        textNode->setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    textNode->addText(text);
}

QByteArray DOCXDocumentWriter::xmlData() const
{
    return m_xmlDocument.xmlData(XMLDocument::Format::Compact);
}

} // namespace tw
