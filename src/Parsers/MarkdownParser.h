#pragma once

#include "Parsers/Parser.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace tw {

class Regex;

// Turns Markdown text into elements through the parser base's template method parse():
// footnote and link-reference definitions are cut out of the text, the rest is tokenized
// (MarkdownTokenizer), each plain-text line is classified, and post-processing cleans mark-up
// out of element texts, resolves reference links, joins quoted lines, merges neighbours of one
// kind, squares and heads tables, splits term lists, sets list levels and numbers the items.
// Never fails: a line that fits no rule is action, an unknown reference stays as written.
//
// Element ranges point into the text parse() was given, after its line ends were cleaned and
// the definitions cut out. Element attributed strings carry no attributes of the source.
// Inline mark-up (emphasis, inline links) stays in the text; the formatters render it.
//
// One object per parse: the maps and fields are not cleared between parses.
class MarkdownParser : public Parser {
public:
    MarkdownParser();

    // Footnote name -> footnote text, and reference name -> target. Definitions of included
    // documents land here too; an entry that is already present is never replaced.
    QHash<QString, QString> footnotes;
    QHash<QString, QString> linkReferences;

    // "[^name]: text": name in group 1, the rest of the line in group 2; trailing line feeds
    // belong to the definition.
    static const QString footnotePattern;

    // Exposed for tests: the line classification of one line of plain text (no line feed).
    static ElementType elementTypeForLine(const QString& line);
    static bool matchPageBreak(const QString& line);
    static bool matchHorizontalRule(const QString& line);
    static bool matchUnorderdList(const QString& line);
    static bool matchOrderedList(const QString& line);
    static bool matchTermList(const QString& line);
    static bool matchSetextHeader(const QString& line);

protected:
    AttributedString extractContent(AttributedString& text) override;
    QList<Token> tokenize(const AttributedString& text) override;
    ElementList analyzeTokens(const QList<Token>& tokens) override;
    ElementList postProcessElements(const ElementList& elements) override;

private:
    static ElementList compressSetextHeaders(const ElementList& elements);
    static ElementList processElementStrings(const ElementList& elements);
    static QStringList tableRowValues(const QString& line);
    ElementList replacelinkReferences(const ElementList& elements) const;
    ElementList replaceImageReferences(const ElementList& elements) const;
    void replaceReferences(const ElementList& elements, const Regex& pattern) const;

    static void removeLineBreaksAfterBlockquotes(ElementList& elements);
    static void mergeConsecutiveElements(ElementList& elements);
    static void normalizeTableRowValueCounts(ElementList& elements);
    static void insertBlankCellsInTableRow(const ElementList& rows, qsizetype maxRowCount);
    static void markTableHeaders(ElementList& elements);
    static ElementList extractTermsAndDefinitionsFromElements(const ElementList& elements);
    static void removeParagraphBreaksAfterNotes(ElementList& elements);
    static void determineListLevels(const ElementList& elements);
};

} // namespace tw
