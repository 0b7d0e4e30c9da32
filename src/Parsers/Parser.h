#pragma once

#include "Parsers/Element.h"
#include "Parsers/Token.h"
#include "platform/AttributedString.h"
#include "platform/FileWrapper.h"
#include "platform/Progress.h"
#include "platform/Range.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

namespace tw {

// Base of the parsers. A parser object serves one parse of one document text (plus the texts
// of the documents it includes) on its caller's thread and is then discarded; the caller
// reads the results below afterwards.
//
// The four hooks run in order by parse() (the template method, which the Markdown parser uses);
// the Fountain and raw parsers have parse operations of their own. The base hooks are
// placeholders that only advance the progress and return empty values.
class IncludeResolver;

class Parser {
public:
    Parser();
    virtual ~Parser();

    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Normalises the line ends of `text` in place, then runs the four hooks; definition lines
    // the hooks cut out are removed from `text` too. An empty text gives no elements and leaves
    // the progress untouched.
    ElementList parse(AttributedString& text);

    // Cuts every match of `pattern` (compiled with anchors matching at every line) out of
    // `text`, recording capture `keyCapture` -> capture `valueCapture` in `dictionary` unless
    // the key is there already. Matches are handled from the last to the first, so of several
    // definitions of one name the last in the text wins, and entries already in the map win
    // over all of them. A pattern that does not compile changes nothing.
    AttributedString& extractPattern(AttributedString& text, const QString& pattern,
        QHash<QString, QString>& dictionary, int keyCapture, int valueCapture);

    // True when the first token of `group` starts with an accepted title-page key and a colon
    // ("Title: X"; the key is not trimmed).
    bool groupIsTitlePage(const QList<Token>& group) const;
    // Reads the key lines, indented continuation lines and images of `group` into the title
    // page and widens titlePageRange over them. Once skipTitlePage is set the title page is no
    // longer replaced, but the range still grows.
    void processTokenGroupIntoTitlePage(const QList<Token>& group);

    // Inserts the elements of included documents in front of each include directive of
    // `elements` (the directives stay). Directives inside included documents are not resolved.
    void importAdditionalDocuments(ElementList& elements);

    // Advanced by one unit per parsing step; a complete parse reaches 5 of 5 (included
    // documents may carry the completed count past the total).
    std::shared_ptr<Progress> progress;
    bool hasIncludes = false;
    std::optional<QString> errorMessage;
    // Lower-cased keys to their value lines.
    QMap<QString, QStringList> titlePage;
    // Bookmark data of included files, keyed by the include path with its percent escapes decoded.
    QMap<QString, QByteArray> includes;
    QList<FileWrapper> includedAssets;
    // Opens the documents that include directives name; the installed resolver unless the
    // caller sets another. Null: includes are not read (see IncludeResolver).
    std::shared_ptr<const IncludeResolver> includeResolver;
    bool continuePastTitlePage = true;
    Range titlePageRange;
    bool skipTitlePage = false;

protected:
    virtual AttributedString extractContent(AttributedString& text);
    virtual QList<Token> tokenize(const AttributedString& text);
    virtual ElementList analyzeTokens(const QList<Token>& tokens);
    virtual ElementList postProcessElements(const ElementList& elements);

    void advanceProgress(qint64 units = 1);

    // Drops comment tokens, which never become elements, and the paragraph break after a
    // comment that stood alone between two paragraph breaks, so it leaves a single gap. A
    // comment among the first two tokens or in the last place goes without that clean-up.
    // `followsParagraphBreak`: the tokens continue a text whose earlier part held at least two
    // tokens and ended with a paragraph break, so the first tokens are not among the first two.
    static QList<Token> cleanWhitespaceAroundBoneyardTokens(
        const QList<Token>& tokens, bool followsParagraphBreak = false);

    // Numbers the elements that are printed 1, 2, 3 … in order (`itemNumber`); breaks,
    // directives and notes get no number. The elements before `from` are numbered already.
    static void numberElements(const ElementList& elements, qsizetype from = 0);

private:
    // The elements of the document behind one include directive, all placed at
    // `overwriteRange` (the directive's range). A PDF gives one pdf element; any other file is
    // read as text through includeResolver and parsed by this parser (its assets, if any, join
    // includedAssets). A file that cannot be read sets errorMessage to "Unable to read file at: "
    // + `path`. A bookmark that does not resolve (made by another installation, or its file
    // gone) gives nothing and adds a line naming the include and why to errorMessage, so that
    // the preview tells it; a path without a bookmark (the preview's asset check tells it), a
    // web address, or no resolver gives nothing and no message.
    ElementList importElementsAtURL(const QString& path, Range overwriteRange);
    // The include's URL by the bookmarks in `includes` (see IncludeLookup).
    std::optional<QUrl> secureURLWithPath(const QString& path) const;
    std::optional<QUrl> matchSecureURLWithIdentifier(const QString& identifier) const;
};

} // namespace tw
