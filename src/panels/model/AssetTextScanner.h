#pragma once

#include "platform/Range.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tw {

class TextStorage;

// Finds the image references ("![alt](target)") and include directives ("{{INCLUDE: target}}")
// of a text.
//
// The scans read the text as the platform's string scanner does: white space and line breaks
// are passed over before each step (so they may stand between "]" and "(" and before a target),
// the keyword "INCLUDE:" matches in any letter case, and a target is everything up to the
// closing ")" or "}}", trailing blanks included and nothing decoded. A directive missing its
// closing braces takes the text up to the next "}}" as its target. Empty targets are ignored.
//
// The two scans only add to `imageURLs` and `fileNames`; empty both before scanning a text
// anew. Ranges are in UTF-16 code units of the text and come in text order: replace them from
// the last to the first so the earlier ones stay valid.
class AssetTextScanner {
public:
    const QSet<QString>& imageURLs() const { return m_imageURLs; }
    QSet<QString>& imageURLs() { return m_imageURLs; }
    const QSet<QString>& fileNames() const { return m_fileNames; }
    QSet<QString>& fileNames() { return m_fileNames; }

    // Adds the target of every image reference of `string`, whatever it points to.
    void scanImages(const QString& string);
    // Adds the target of every include directive of `string`.
    void scanIncludedFiles(const QString& string);
    // Forgets what was found before and scans a document's text for both kinds. The text is made
    // into one string only when it holds an opening mark: for a long text that is a copy of
    // every character.
    void scanText(const TextStorage& text);

    // The file name of every image reference whose target is "assets/" (in any letter case)
    // followed by exactly `name`.
    static QList<Range> rangesOfImages(const QString& string, const QString& name);
    // The target of every include directive whose target is exactly `name`.
    static QList<Range> rangesOfIncludes(const QString& string, const QString& name);

private:
    QSet<QString> m_imageURLs;
    QSet<QString> m_fileNames;
};

} // namespace tw
