#include "editor/model/LinkCommands.h"

#include "editor/model/MarkdownLinksManager.h"
#include "platform/Regex.h"
#include "text/model/EditStep.h"
#include "text/model/EditorDropHandler.h"
#include "text/model/TextEngine.h"

#include <QSet>

namespace tw {

namespace {

// The links of the engine's text, bare addresses included, sorted by position. A link that
// starts inside an earlier link's range (an address inside a link's title, a definition's
// target read as a bare address too) is left out: the outer link is the one the user wrote,
// and replacing both would apply the outer replacement to a range the inner one had moved.
QList<MarkdownLink> scannedLinks(const TextEngine& engine)
{
    MarkdownLinksManager manager;
    manager.includeNakedURLs = true;
    manager.extractAllLinksFromString(engine.string());
    QList<MarkdownLink> links;
    qsizetype coveredUntil = 0;
    for (const MarkdownLink& link : std::as_const(manager.links)) {
        if (!links.isEmpty() && link.range.location < coveredUntil)
            continue;
        links.append(link);
        coveredUntil = link.range.end();
    }
    return links;
}

} // namespace

void LinkCommands::convertLinksToInline(TextEngine& engine)
{
    EditStep step(engine, QStringLiteral("Convert Links to Inline"));
    const QList<MarkdownLink> links = scannedLinks(engine);
    for (auto it = links.crbegin(); it != links.crend(); ++it) {
        const MarkdownLink& link = *it;
        if (!link.url())
            continue; // unresolved uses; definitions whose target is no URL are kept for them
        if (link.tag && !link.title)
            engine.replaceCharacters(link.range, QString());
        else if (link.tag && link.title)
            engine.replaceCharacters(
                link.range, u'[' + *link.title + QStringLiteral("](") + link.absoluteString() + u')');
        else if (!link.title)
            engine.replaceCharacters(link.range, QStringLiteral("[](") + link.absoluteString() + u')');
    }
}

void LinkCommands::convertLinksToReferences(TextEngine& engine)
{
    EditStep step(engine, QStringLiteral("Convert Links to References"));
    const QList<MarkdownLink> links = scannedLinks(engine);
    // Every tag the text already names, also of definitions whose target is no URL and of uses
    // without a definition: a new definition under such a name would lose to the old one, or
    // hand its address to a use that meant something else.
    QSet<QString> tags;
    for (const MarkdownLink& link : links) {
        if (link.tag)
            tags.insert(*link.tag);
    }

    const QString lead = QStringLiteral("\n\n");
    QString definitions = lead;
    for (auto it = links.crbegin(); it != links.crend(); ++it) {
        const MarkdownLink& link = *it;
        if (!link.url() || link.tag)
            continue;
        const QString title = link.title.value_or(QString());
        const QString address = link.absoluteString();
        std::optional<QString> name = domainName(address);
        if (!name)
            continue;
        if (tags.contains(*name)) {
            int number = 2;
            while (tags.contains(QStringLiteral("tag %1").arg(number)))
                ++number;
            name = QStringLiteral("tag %1").arg(number);
        }
        // Names made here count as taken too: otherwise a second link of the same domain would
        // get the same name and silently resolve to the first one's address.
        tags.insert(*name);
        engine.replaceCharacters(link.range, u'[' + title + QStringLiteral("][") + *name + u']');
        definitions += u'[' + *name + QStringLiteral("]: ") + address + u'\n';
    }
    if (definitions.size() > lead.size())
        engine.replaceCharacters(Range(engine.length(), 0), definitions);
}

std::optional<QString> LinkCommands::domainName(const QString& address)
{
    QString name = Regex::cached(QStringLiteral(R"(^http(s??):\/\/)"), Regex::AnchorsMatchLines)
                       .replacingMatches(address, QString());
    name = Regex::cached(QStringLiteral(R"(co\..{2,3}$)"), Regex::AnchorsMatchLines)
               .replacingMatches(name, QStringLiteral("com"));
    const QStringList pieces = name.split(u'.');
    const QString chosen = pieces.size() >= 3 ? pieces.at(1) : pieces.constFirst();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void LinkCommands::insertLink(TextEngine& engine)
{
    EditStep step(engine, QStringLiteral("Insert Link"));
    const qsizetype location = engine.selectedRange().location;
    engine.replaceCharacters(Range(location, 0), QStringLiteral("[title](url)"));
    engine.setSelectedRange(Range(location + 1, 0));
}

void LinkCommands::insertIncludedTexts(TextEngine& engine, const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    EditStep step(engine, QStringLiteral("Include Files"));
    const QString joined = texts.join(QStringLiteral("\n\n"));
    const qsizetype location = engine.selectedRange().location;
    engine.replaceCharacters(Range(location, 0), joined);
    engine.setSelectedRange(Range(location + joined.size(), 0));
}

bool LinkCommands::includeFiles(
    TextEngine& engine, Document* document, bool allowIncludes, const QList<QUrl>& files)
{
    // Plain files keep no bookmarks or assets: an include or an image written into them would
    // point at nothing once the document is saved.
    if (!allowIncludes)
        return false;
    EditorDropHandler handler(document, allowIncludes);
    QStringList texts;
    for (const QUrl& file : files)
        handler.includeFile(file, texts);
    insertIncludedTexts(engine, texts);
    return true;
}

} // namespace tw
