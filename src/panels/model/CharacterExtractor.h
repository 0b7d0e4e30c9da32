#pragma once

#include "Parsers/Element.h"
#include "documents/CharacterListItem.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tw {

class Document;

// The speaking characters of a Fountain document: one record per cleaned cue name with its
// speeches and words, and the number of scenes in which female characters talk to each other.
//
// An extractor may run again: each run zeroes the counts of the records it holds, keeps their
// flags and order, and adds records for new names, so a name gone from the text keeps a record
// with both counts 0. Main thread; the parse runs synchronously inside extract().
class CharacterExtractor {
public:
    CharacterExtractor() = default;

    // Parses the document's text and recounts. A document not in Fountain mode, or one without
    // text storage, leaves the extractor as it was.
    void extract(const Document& document);

    // The records, most speeches first; equal speeches in order of first appearance.
    QList<CharacterListItem> characterList() const;

    // Scenes (stretches between scene headers or transitions) whose first speaker is a
    // character flagged female and in which a later cue names a different female character;
    // each such scene counts once. Reads the flags of `characters` as they stand.
    int genderInteractionCount() const;

    // A cue's text as a character name: every parenthesised part (shortest match, within one
    // line) and every caret removed, white space trimmed at both ends. Names compare exactly.
    static QString cleanedName(const QString& cueText);
    static bool isCue(ElementType type);

    // The elements of the last parse.
    ElementList elements;
    // One record per distinct name.
    QMap<QString, CharacterListItem> characters;
};

} // namespace tw
