/*
 * Maps stylesheets to modes, file types and page templates, with the two ordered chooser lists as
 * the source for mode and file type. Those two follow from list membership by display name, while
 * templateTypeMatchesMode() and pageMetricsForTemplateType() switch over the enum instead. A new
 * enumerator therefore needs a place in both switches and, if fountain or markdown documents are
 * to offer it, in one of the lists. templateForMode() joins the pieces: it resolves the stored
 * name to a type, checks it against the mode's list and otherwise takes the mode's default.
 */
#include "documents/TemplateController.h"

#include "common/Global.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/UserDefaults.h"

#include <QVariant>

namespace tw {

namespace {

// Keeps the order of the arguments, so the order written in the callers is the order of the
// chooser list. Each entry comes out enabled.
QList<TemplateController::ChooserEntry> entriesOf(std::initializer_list<TemplateType> types)
{
    QList<TemplateController::ChooserEntry> entries;
    for (const TemplateType type : types)
        entries.append({ templateTypeRawValue(type), true });
    return entries;
}

bool listContains(const QList<TemplateController::ChooserEntry>& entries, const QString& name)
{
    for (const TemplateController::ChooserEntry& entry : entries) {
        if (entry.name == name)
            return true;
    }
    return false;
}

} // namespace

QList<TemplateController::ChooserEntry> TemplateController::fountainTemplates()
{
    return entriesOf({ TemplateType::Screenplay, TemplateType::Stageplay, TemplateType::MultiCam,
        TemplateType::GraphicNovel });
}

QList<TemplateController::ChooserEntry> TemplateController::markdownTemplates()
{
    return entriesOf({ TemplateType::Modern, TemplateType::MLA, TemplateType::Novel, TemplateType::Guidebook,
        TemplateType::ManuscriptCourier, TemplateType::Treatment, TemplateType::Article,
        TemplateType::Journal, TemplateType::Bulletin });
}

DocumentMode TemplateController::documentModeForTemplateType(TemplateType type)
{
    // The lists are searched by display name, and a type found in neither ends as plain text:
    // Novel gives markdown, while Essay falls through to the last return.
    const QString name = templateTypeRawValue(type);
    if (listContains(fountainTemplates(), name))
        return DocumentMode::fountain;
    if (listContains(markdownTemplates(), name))
        return DocumentMode::markdown;
    return DocumentMode::plainText;
}

QString TemplateController::fileTypeOfTemplateType(TemplateType type)
{
    switch (documentModeForTemplateType(type)) {
    case DocumentMode::fountain:
        return QStringLiteral("Fountain");
    case DocumentMode::markdown:
        return QStringLiteral("Markdown");
    case DocumentMode::plainText:
        break;
    }
    return QStringLiteral("Raw");
}

std::optional<TemplateType> TemplateController::templateTypeNamed(const QString& name)
{
    for (const TemplateType type : allTemplates()) {
        if (templateTypeRawValue(type) == name)
            return type;
    }
    return std::nullopt;
}

bool TemplateController::stylesheetAllowedInMode(DocumentMode mode, const QString& stylesheetName)
{
    QList<ChooserEntry> entries;
    switch (mode) {
    case DocumentMode::markdown:
        entries = markdownTemplates();
        break;
    case DocumentMode::plainText:
        // Plain text has no chooser function of its own, so its one-entry list is built here and
        // goes through the same check as the others.
        entries = { { templateTypeRawValue(TemplateType::PlainText), true } };
        break;
    case DocumentMode::fountain:
        entries = fountainTemplates();
        break;
    }
    for (const ChooserEntry& entry : entries) {
        // Essay and Manuscript (Times) stand in none of the three lists, so they are refused in
        // every mode, and templateForMode() cannot return them.
        if (entry.name == stylesheetName && entry.enabled)
            return true;
    }
    return false;
}

TemplateType TemplateController::templateForMode(DocumentMode mode)
{
    const QVariant stored = UserDefaults::standard().objectForKey(Global::UserDefaults::activeStylesheet());
    // A missing preference, or one stored as another type, leads to the default. Without this
    // check toString() would turn a stored number into text.
    if (stored.metaType().id() == QMetaType::QString) {
        const QString name = stored.toString();
        const std::optional<TemplateType> type = templateTypeNamed(name);
        // The name must be known and also fit the mode: a stored "Novel" is used for a markdown
        // document, but a fountain document gets Screenplay.
        if (type && stylesheetAllowedInMode(mode, name))
            return *type;
    }
    return defaultTemplateTypeForMode(mode);
}

TemplateType TemplateController::defaultTemplateTypeForMode(DocumentMode mode)
{
    switch (mode) {
    case DocumentMode::fountain:
        return TemplateType::Screenplay;
    case DocumentMode::markdown:
        return TemplateType::Modern;
    case DocumentMode::plainText:
        break;
    }
    return TemplateType::PlainText;
}

bool TemplateController::templateTypeMatchesMode(TemplateType type, DocumentMode mode)
{
    // The switch names every enumerator and has no default label, so a compiler that warns about
    // unhandled enumerators can point out a new one. Until it gets a case, it counts as markdown.
    DocumentMode fixed = DocumentMode::markdown;
    switch (type) {
    case TemplateType::Screenplay:
    case TemplateType::Stageplay:
    case TemplateType::MultiCam:
    case TemplateType::GraphicNovel:
        fixed = DocumentMode::fountain;
        break;
    case TemplateType::PlainText:
        fixed = DocumentMode::plainText;
        break;
    case TemplateType::ManuscriptCourier:
    case TemplateType::Novel:
    case TemplateType::Treatment:
    case TemplateType::Modern:
    case TemplateType::MLA:
    case TemplateType::ManuscriptTimes:
    case TemplateType::Guidebook:
    case TemplateType::Article:
    case TemplateType::Journal:
    case TemplateType::Bulletin:
    case TemplateType::Essay:
        fixed = DocumentMode::markdown;
        break;
    }
    return fixed == mode;
}

std::shared_ptr<PageMetrics> TemplateController::pageMetricsForTemplateType(TemplateType type)
{
    switch (type) {
    case TemplateType::Screenplay:
        return PageMetrics::Screenplay();
    case TemplateType::ManuscriptCourier:
        return PageMetrics::ManuscriptCourier();
    case TemplateType::Novel:
        return PageMetrics::Novel();
    case TemplateType::Treatment:
        return PageMetrics::Treatment();
    case TemplateType::PlainText:
    case TemplateType::Essay:
        return PageMetrics::PlainText();
    case TemplateType::Modern:
        return PageMetrics::Modern();
    case TemplateType::MLA:
        return PageMetrics::MLA();
    case TemplateType::ManuscriptTimes:
        return PageMetrics::ManuscriptTimes();
    case TemplateType::Guidebook:
        return PageMetrics::Guidebook();
    case TemplateType::Article:
        return PageMetrics::Article();
    case TemplateType::Journal:
        return PageMetrics::Journal();
    case TemplateType::Bulletin:
        return PageMetrics::Bulletin();
    case TemplateType::Stageplay:
        return PageMetrics::StagePlay();
    case TemplateType::MultiCam:
        return PageMetrics::MultiCam();
    case TemplateType::GraphicNovel:
        return PageMetrics::GraphicNovel();
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer, since
    // each named case returns above.
    return PageMetrics::PlainText();
}

} // namespace tw
