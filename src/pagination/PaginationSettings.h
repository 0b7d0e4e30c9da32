#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

namespace tw {

// The user's choices that reach page layout, as values. The application fills them in once
// (PaginationPreferences reads them from the preferences) and hands them to the layout: the
// page template takes the scene-heading, continuation and font choices (PageMetrics::applySettings),
// the paginator the blank-line choice. Layout code never reads preferences itself, so a build on
// another thread sees the values of the moment it was asked for.
struct PaginationSettings {
    // Collapse runs of blank lines into one.
    bool compressBlankLines = false;
    // A speech split across pages ends with "(MORE)" and the cue above its rest is marked
    // " (CONT'D)".
    bool automaticMoreAndContd = false;
    // A blank line above every scene heading that does not start a page.
    bool doubleSpaceSceneHeaders = false;
    // Scene headings set in bold.
    bool boldSceneHeaders = false;
    // Pictures that documents name by https addresses are fetched (ImageSources); off unless
    // the user turns it on, so that opening a document tells nobody when and where.
    bool loadRemoteImages = false;
    // The custom-font choice of each template, by template name, as the preference holds it:
    // normally a map from "body" and "heading" to a family name. Other values are ignored when
    // used, the way a malformed preference is.
    QMap<QString, QVariant> customFonts;

    friend bool operator==(const PaginationSettings&, const PaginationSettings&) = default;
};

} // namespace tw
