#pragma once

#include <QString>
#include <QStringList>

namespace tw {

// The footnote references of a text as the page layout finds them: "[^tag]", the tag being one
// or more characters that are neither "]" nor a line feed. The word-processor exports use it to
// put each note after the element that refers to it, where the printed page has it.
class FootnoteReferences {
public:
    FootnoteReferences() = delete;

    // The tags of the references in `text`, in the order they stand; a tag referred to twice
    // is listed twice.
    static QStringList tags(const QString& text);
};

} // namespace tw
