#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace tw {

class Document;

// What choosing a highlight circle does to a document: the chosen colour is stored under the
// character's name (replacing an earlier one), or the name's entry is removed when the circle
// stands for removal. Either way the whole map is written back once, so the document asks for
// exactly one rebuild of its output, and the change is recorded as done, so the document
// becomes edited; removing a colour the name never had counts as a change too.
// Main thread only.
class CharacterHighlighting {
public:
    // `color` nullopt removes the name's colour. Returns false, changing nothing, without a
    // document.
    static bool chooseColor(Document* document, const QString& name, const std::optional<QColor>& color);
};

} // namespace tw
