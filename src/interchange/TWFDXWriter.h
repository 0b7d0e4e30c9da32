#pragma once

#include "Parsers/Element.h"
#include "Parsers/ParsedDocument.h"
#include "interchange/XMLDocument.h"
#include "interchange/XMLNode.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace tw {

// Writes a parsed Fountain screenplay as a Final Draft XML (FDX) document: the body as typed
// paragraphs of styled text runs with inline script notes, a title page of exactly fifty
// paragraphs on a fixed grid, and fixed header, footer and window-state elements. This class
// defines the FDX vocabulary the program writes; TWFDXParser reads it back.
//
// Used once per export: make it with the screenplay, call constructDocument(), take fdxData().
// The writer never touches files and has no failure path; every screenplay gives a complete,
// well-formed document. Runs on the caller's thread and shares nothing.
class TWFDXWriter {
public:
    explicit TWFDXWriter(std::shared_ptr<const ParsedDocument> screenplay);

    const std::shared_ptr<const ParsedDocument>& screenplay() const { return m_screenplay; }
    // Empty until constructDocument() has run.
    const std::optional<XMLDocument>& xmlDocument() const { return m_xmlDocument; }

    // Builds the whole tree, replacing an earlier one.
    void constructDocument();

    // The document as pretty-printed UTF-8 XML; builds it first when that has not happened.
    QByteArray fdxData();

    // The FDX of Fountain text: parses `text` as Fountain (whatever the document's mode) and
    // writes it. The export builds its content with this before asking for a destination.
    static QByteArray fdxDataForFountainText(const QString& text, const QUrl& parentFileURL = QUrl());

    // --- Building steps, public for tests ------------------------------------------------------

    void addBody(const XMLNodePtr& root) const;
    void addTitlePage(const XMLNodePtr& root) const;
    static void addHeaderAndFooter(const XMLNodePtr& root);
    static void addWindowState(const XMLNodePtr& root);

    // The body paragraph of `element`, without children: its Type and, when `startsNewPage`,
    // StartsNewPage="Yes".
    static XMLNodePtr createParagraphElementForElement(const Element& element, bool startsNewPage);
    // The element's characters cut into Text runs by the emphasis markers "***", "**", "*" and
    // "_" (which toggle styles and never show), with inline notes turned into ScriptNotes.
    static QList<XMLNodePtr> textNodesForElement(const Element& element);
    // Splits every run that holds both "[[" and "]]" into Text runs and ScriptNote elements.
    static QList<XMLNodePtr> splitTextNodesOnNotes(const QList<XMLNodePtr>& textNodes);
    // Appends one title-page paragraph (Alignment and one Text).
    static void addTextParagraphToParentElement(
        const XMLNodePtr& parent, const QString& text, const QString& alignment);
    // Appends the title-page paragraph for `key`: its lines joined with line feeds, or
    // `defaultValue` when the title page lacks the key.
    void insertTitlePageElementWithDefault(const QString& key, const QString& defaultValue,
        const QString& alignment, const XMLNodePtr& parent) const;

    // The FDX paragraph type of an element kind; none for kinds that are not written.
    static std::optional<QString> paragraphTypeForElementType(ElementType type);

private:
    std::shared_ptr<const ParsedDocument> m_screenplay;
    std::optional<XMLDocument> m_xmlDocument;
};

} // namespace tw
