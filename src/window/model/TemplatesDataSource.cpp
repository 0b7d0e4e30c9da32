/*
 * Builds the chooser's two-level tree: fetchItems() walks formats(), asks templatesForFormat() for
 * the titles of each and hangs them below that format's item. The two functions share the same
 * strings, so a format added to formats() also needs a branch in templatesForFormat(), or its row
 * has no children.
 */
#include "window/model/TemplatesDataSource.h"

#include "documents/TemplateController.h"

namespace tw {

namespace {

QStringList names(const QList<TemplateController::ChooserEntry>& entries)
{
    QStringList result;
    for (const TemplateController::ChooserEntry& entry : entries)
        result.append(entry.name);
    return result;
}

} // namespace

const QStringList& TemplatesDataSource::formats()
{
    static const QStringList titles { QStringLiteral("Fountain"), QStringLiteral("Markdown"),
        QStringLiteral("Unformatted") };
    return titles;
}

QStringList TemplatesDataSource::templatesForFormat(const QString& format)
{
    if (format == u"Fountain")
        return names(TemplateController::fountainTemplates());
    if (format == u"Markdown")
        return names(TemplateController::markdownTemplates());
    if (format == u"Unformatted")
        return { QStringLiteral("Plain Text") };
    return {};
}

void TemplatesDataSource::fetchItems()
{
    auto root = std::make_shared<OutlineItem>(OutlineItemType::Root, QStringLiteral("Root"), 0);
    for (const QString& format : formats()) {
        auto formatItem = std::make_shared<OutlineItem>(OutlineItemType::Format, format, 0);
        const QStringList titles = templatesForFormat(format);
        // Numbering starts again at 0 in each format, so a row number identifies a stylesheet only
        // together with its parent.
        for (qsizetype index = 0; index < titles.size(); ++index)
            formatItem->addChild(
                std::make_shared<OutlineItem>(OutlineItemType::Template, titles.at(index), index));
        root->addChild(std::move(formatItem));
    }
    // Handed over once complete, so the previous tree stays in place while this one is built.
    setRootItem(std::move(root));
}

} // namespace tw
