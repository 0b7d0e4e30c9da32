#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace tw {

class Document;
class TextEngine;

// The editor's Markdown link and include commands, run on the text engine. Each command is one
// undo step and ends the typing run before it.
class LinkCommands {
public:
    // Turns resolved reference uses and bare web addresses into inline links and removes the
    // definitions that gave a URL. Uses without a resolvable definition, and definitions whose
    // target is not a URL (and the uses naming them), stay as they are.
    static void convertLinksToInline(TextEngine& engine);

    // Turns inline links and bare web addresses into reference uses named after the address's
    // domain (domainName) and appends one definition per converted link at the end of the text,
    // after a blank line, the link nearest the end first. A name the text already uses as a tag
    // (defined or not), or one given to a link earlier in the same run, becomes "tag 2",
    // "tag 3"... (the first free one), so no two targets ever share a name.
    static void convertLinksToReferences(TextEngine& engine);

    // The reference name proposed for `address`: the scheme (http, https) removed, a "co." plus
    // two or three characters at the very end read as "com", then of the dot-separated pieces
    // the second when there are three or more, else the first. The path stays attached to the
    // last piece. None when that leaves nothing (a name must not be empty).
    static std::optional<QString> domainName(const QString& address);

    // Inserts "[title](url)" at the start of the selection (the selected text is kept and now
    // follows it) and puts the caret after the opening bracket.
    static void insertLink(TextEngine& engine);

    // Inserts the texts of included files at the start of the selection, separated by a blank
    // line, and puts the caret after them. Nothing happens for an empty list.
    static void insertIncludedTexts(TextEngine& engine, const QStringList& texts);

    // Inserts the reference text of each chosen file, in order (an image reference into the
    // document's assets, an include directive, or the file's path; see EditorDropHandler), as
    // insertIncludedTexts does. A text that cannot hold includes (`allowIncludes` false) takes
    // none: nothing is stored or inserted and the answer is false, so the caller can explain.
    static bool includeFiles(
        TextEngine& engine, Document* document, bool allowIncludes, const QList<QUrl>& files);
};

} // namespace tw
