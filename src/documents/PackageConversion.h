#pragma once

namespace tw {

class Document;

// A text document turned into a package of the application's own format: the one routine of
// File ▸ Convert to .tarnwick… and of the converting tool.
class PackageConversion {
public:
    PackageConversion() = delete;

    // Gives `package` the mode, stylesheet and print settings of `source` (the package takes
    // the source's place in its window, on the same paper) and a text storage of its own that
    // holds a copy of `source`'s text. The pictures a Markdown source shows from inside its
    // folder (PackagePictures) are copied into the package's assets, and the copy's mark-up
    // points at them. `source` is left as it is: nothing done to the package, by the conversion
    // or by later typing, reaches its text, and so nothing reaches its file when it is written
    // or closed.
    static void fill(Document& package, const Document& source);
};

} // namespace tw
