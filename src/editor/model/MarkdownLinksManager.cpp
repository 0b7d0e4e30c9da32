#include "editor/model/MarkdownLinksManager.h"

#include "platform/Regex.h"

#include <algorithm>

namespace tw {

namespace {

// A bare http or https address up to the next blank, tab or line feed, unless it directly
// follows "](" (an inline link's target) or "]: " (a definition's target).
const QString nakedURLPattern
    = QStringLiteral(R"((?<!\]\(|\]:[ ])(https??:\/\/[^ \t\n]+)([ \n\t\.\,\!\)\]\}]|$))");
// [title](target)
const QString inlineLinkPattern = QStringLiteral(R"(\[([^\]]+?)\]\(([^\)\n]+?)\))");
// [title][tag]
const QString referencePattern = QStringLiteral(R"(\[([^\]]+?)\]\[([^\)\n]+?)\])");
// [tag]: target, one line; a tag starting with "^" is a footnote, not a definition.
const QString referenceLinkPattern = QStringLiteral(R"(\[([^\^][^\]\n]*?)\]:[ ]*([^\n]+)(\n|$))");

QList<Regex::Match> matchesOf(const QString& pattern, const QString& text)
{
    const Regex regex = Regex::cached(pattern, Regex::AnchorsMatchLines);
    if (!regex.isValid())
        return {};
    return regex.matches(text);
}

} // namespace

void MarkdownLinksManager::extractAllLinksFromString(const QString& text)
{
    if (includeNakedURLs)
        extractNakedURLsFromString(text);
    extractInlineLinksFromString(text);
    extractReferencesFromString(text);
    extractReferenceLinksFromString(text);
    mergeAllLinks();
    sortLinksByLocationInEditor();
}

void MarkdownLinksManager::extractNakedURLsFromString(const QString& text)
{
    for (const Regex::Match& match : matchesOf(nakedURLPattern, text)) {
        // The character that ends the address is not part of the link: replacing the link must
        // leave it (a line feed after an address at a line end) in place.
        links.append(MarkdownLink(std::nullopt, match.captured(text, 1), std::nullopt, match.range(1)));
    }
}

void MarkdownLinksManager::extractInlineLinksFromString(const QString& text)
{
    for (const Regex::Match& match : matchesOf(inlineLinkPattern, text))
        links.append(
            MarkdownLink(match.captured(text, 1), match.captured(text, 2), std::nullopt, match.range()));
}

void MarkdownLinksManager::extractReferencesFromString(const QString& text)
{
    for (const Regex::Match& match : matchesOf(referencePattern, text))
        m_refs.append(
            MarkdownLink(match.captured(text, 1), QString(), match.captured(text, 2), match.range()));
}

void MarkdownLinksManager::extractReferenceLinksFromString(const QString& text)
{
    for (const Regex::Match& match : matchesOf(referenceLinkPattern, text)) {
        const QString tag = match.captured(text, 1);
        if (m_refLinks.contains(tag))
            continue; // the first definition of a tag wins
        m_refLinks.insert(tag, MarkdownLink(std::nullopt, match.captured(text, 2), tag, match.range()));
        m_refTags.append(tag);
    }
}

void MarkdownLinksManager::mergeAllLinks()
{
    for (MarkdownLink use : std::as_const(m_refs)) {
        if (use.tag) {
            const auto definition = m_refLinks.constFind(*use.tag);
            if (definition != m_refLinks.cend() && definition->url())
                use.setURL(definition->url());
        }
        links.append(use);
    }
    for (const QString& tag : std::as_const(m_refTags))
        links.append(*m_refLinks.constFind(tag));
}

void MarkdownLinksManager::sortLinksByLocationInEditor()
{
    std::stable_sort(links.begin(), links.end(),
        [](const MarkdownLink& a, const MarkdownLink& b) { return a.range.location < b.range.location; });
}

} // namespace tw
