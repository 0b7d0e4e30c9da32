#pragma once

#include "documents/DocumentMode.h"
#include "documents/TemplateType.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace tw {

class PageMetrics;

// The stylesheet catalogue: which mode and file type each stylesheet implies, which
// stylesheets the chooser offers per mode, and the page template each one lays out with.
// Stateless; everything may be called from any thread (templateForMode reads preferences).
class TemplateController {
public:
    // One entry of a chooser list: a stylesheet's display name and whether it can be chosen.
    struct ChooserEntry {
        QString name;
        bool enabled = true;

        friend bool operator==(const ChooserEntry&, const ChooserEntry&) = default;
    };

    // "Screenplay", "Stage Play", "Multi-Cam", "Graphic Novel".
    static QList<ChooserEntry> fountainTemplates();
    // "Modern Standard", "MLA Report", "Novel", "Guidebook", "Manuscript", "Treatment",
    // "Article", "Journal", "Bulletin".
    static QList<ChooserEntry> markdownTemplates();

    // By chooser-list membership: fountain, else markdown, else plain text ("Plain Text",
    // "Manuscript (Times)" and "Essay").
    static DocumentMode documentModeForTemplateType(TemplateType type);
    // "Fountain", "Markdown" or "Raw", by the same rule.
    static QString fileTypeOfTemplateType(TemplateType type);
    static std::optional<TemplateType> templateTypeNamed(const QString& name);
    // True when the mode's list (for plain text: "Plain Text" alone) has an enabled entry of
    // exactly this name.
    static bool stylesheetAllowedInMode(DocumentMode mode, const QString& stylesheetName);
    // The stylesheet a document of the mode takes when nothing else decides: Screenplay for
    // fountain, Modern Standard for markdown, Plain Text for plain text. Every fallback to a
    // mode's stylesheet asks here.
    static TemplateType defaultTemplateTypeForMode(DocumentMode mode);
    // The stylesheet of the "Active Stylesheet" preference when it is allowed in the mode,
    // else the mode's default.
    static TemplateType templateForMode(DocumentMode mode);
    // By each stylesheet's fixed mode, which differs from documentModeForTemplateType for
    // "Manuscript (Times)" and "Essay": both match markdown.
    static bool templateTypeMatchesMode(TemplateType type, DocumentMode mode);
    // A new page template from the stylesheet's factory; "Essay" uses the plain-text template.
    static std::shared_ptr<PageMetrics> pageMetricsForTemplateType(TemplateType type);
};

} // namespace tw
