#pragma once

#include "editor/model/MarkdownLink.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tw {

// Finds the links of a Markdown text: inline links, reference uses, reference definitions and,
// when asked, bare web addresses. Every use is resolved through the definitions of the same
// text (the first definition of a tag wins; tags compare case-sensitively). The result is one
// list ordered by position, each link's range covering exactly its own characters, so callers
// can replace the ranges from the last to the first.
//
// One manager serves one scan: make one, set includeNakedURLs if wanted, scan, read links.
// Scanning again appends to the earlier result. The manager touches no document and holds no
// shared state; any thread may use its own manager.
class MarkdownLinksManager {
public:
    MarkdownLinksManager() = default;

    // Whether bare web addresses (http and https) are reported; set before the scan.
    bool includeNakedURLs = false;

    // Runs the whole scan over `text` and leaves the sorted result in links.
    void extractAllLinksFromString(const QString& text);

    // The scan's steps, public for callers that run them one by one; extractAllLinksFromString
    // runs them in this order and then sorts.
    void extractNakedURLsFromString(const QString& text);
    void extractInlineLinksFromString(const QString& text);
    void extractReferencesFromString(const QString& text);
    void extractReferenceLinksFromString(const QString& text);
    void mergeAllLinks();
    void sortLinksByLocationInEditor();

    QList<MarkdownLink> links;

private:
    // Reference uses in text order, before resolution.
    QList<MarkdownLink> m_refs;
    // Definitions by tag, and the tags in the order they were met (so merging is stable).
    QHash<QString, MarkdownLink> m_refLinks;
    QList<QString> m_refTags;
};

} // namespace tw
