#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace tw {

// The stylesheet chooser's page pictures: a miniature page for each page template, drawn in
// code, named by the template's name with every space written as a hyphen ("Stage-Play",
// "Manuscript-(Times)", "Raw"). Text is suggested by grey bars laid out the way the template
// lays out its elements (script columns, prose paragraphs, two columns, plain lines).
class TemplateThumbnails {
public:
    TemplateThumbnails() = delete;

    // Size in points; the image has twice as many pixels (device pixel ratio 2).
    static constexpr int Width = 116;
    static constexpr int Height = 150;

    // Every name an image exists for.
    static QStringList imageNames();
    // The picture named `name`; a null image for any other name. Main thread only (it caches).
    static QImage imageNamed(const QString& name);
};

} // namespace tw
