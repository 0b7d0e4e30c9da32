/*
 * Serialises a node tree to XML bytes in memory. xmlData() sets up the stream writer and the
 * declaration, then a recursive walk writes each node before its children. Text and attribute
 * values pass through legalCharacters() on the way out, so the tree itself keeps what it was
 * given.
 */
#include "interchange/XMLDocument.h"

#include <QBuffer>
#include <QXmlStreamWriter>

namespace tw {

namespace {

// Surrogates pass this test, so callers have to deal with them separately.
bool isLegalBMPCharacter(char16_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

void writeNode(QXmlStreamWriter& writer, const XMLNode& node)
{
    if (node.isText()) {
        writer.writeCharacters(XMLDocument::legalCharacters(node.characters()));
        return;
    }
    if (node.children().isEmpty()) {
        writer.writeEmptyElement(node.name());
    } else {
        writer.writeStartElement(node.name());
    }
    // Attributes must follow the opening of their element directly, before any child is written.
    for (const auto& attribute : node.attributes())
        writer.writeAttribute(attribute.first, XMLDocument::legalCharacters(attribute.second));
    // An empty element is already complete; an end call here would close its parent instead.
    if (node.children().isEmpty())
        return;
    for (const XMLNodePtr& child : node.children())
        writeNode(writer, *child);
    writer.writeEndElement();
}

} // namespace

XMLDocument::XMLDocument(XMLNodePtr root)
    : m_root(std::move(root))
{
}

QString XMLDocument::legalCharacters(const QString& text)
{
    const qsizetype length = text.size();
    qsizetype firstBad = -1;
    // The first pass only looks for something to drop, so text without illegal characters is
    // returned as it came, with no new string built.
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c) || !isLegalBMPCharacter(c)) {
            firstBad = i;
            break;
        }
    }
    if (firstBad < 0)
        return text;

    QString result;
    result.reserve(length);
    result.append(QStringView(text).left(firstBad));
    // The first pass steps over whole pairs, so firstBad cannot be the second half of a valid one.
    // For "a", U+0001, "b" it is 1: "a" is copied above and "b" is added here.
    for (qsizetype i = firstBad; i < length; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            result.append(text.at(i));
            result.append(text.at(i + 1));
            ++i;
            continue;
        }
        if (!QChar::isSurrogate(c) && isLegalBMPCharacter(c))
            result.append(text.at(i));
    }
    return result;
}

QByteArray XMLDocument::xmlData(Format format) const
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.setAutoFormatting(format == Format::PrettyPrint);
    writer.setAutoFormattingIndent(4);
    if (m_standalone)
        writer.writeStartDocument(m_version, *m_standalone);
    else
        writer.writeStartDocument(m_version);
    // Without a root the output is just the declaration.
    if (m_root)
        writeNode(writer, *m_root);
    writer.writeEndDocument();
    buffer.close();
    // The compact form is a single line, as the package parts of other writers are.
    if (format == Format::Compact && data.endsWith('\n'))
        data.chop(1);
    return data;
}

} // namespace tw
