#pragma once

#include "interchange/XMLNode.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tw {

// An XML document built as a tree of XMLNode and serialised as UTF-8 through
// QXmlStreamWriter. The declaration always names version "1.0" and encoding "UTF-8", and a
// standalone declaration when one was set.
//
// Serialising never fails and always gives well-formed XML: characters that XML 1.0 cannot
// carry (C0 controls other than tab, line feed and carriage return, U+FFFE, U+FFFF and
// unpaired surrogates) are dropped from text and attribute values; everything else is escaped
// as needed.
class XMLDocument {
public:
    enum class Format {
        // One line: no white space between elements, the declaration followed directly by the
        // root, no line end after it.
        Compact,
        // Child elements on their own lines, indented by four spaces. Character data is never
        // changed: an element holding text keeps its text inline.
        PrettyPrint,
    };

    explicit XMLDocument(XMLNodePtr root);

    const XMLNodePtr& root() const { return m_root; }
    const QString& version() const { return m_version; }
    void setVersion(const QString& version) { m_version = version; }
    // Empty for no standalone declaration.
    std::optional<bool> standalone() const { return m_standalone; }
    void setStandalone(std::optional<bool> standalone) { m_standalone = standalone; }

    QByteArray xmlData(Format format) const;

    // `text` without the characters XML 1.0 cannot carry (see above).
    static QString legalCharacters(const QString& text);

private:
    XMLNodePtr m_root;
    QString m_version = QStringLiteral("1.0");
    std::optional<bool> m_standalone;
};

} // namespace tw
