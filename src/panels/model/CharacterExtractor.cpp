/*
 * Parses a Fountain document afresh and tallies speeches and words per character. extract() fills
 * the element list and the records, which characterList() and genderInteractionCount() then read,
 * so it has to run first. Both extraction and the interaction count clean cue texts the same way,
 * which lets a cue be matched to its record by exact name.
 */
#include "panels/model/CharacterExtractor.h"

#include "Parsers/ParsedDocument.h"
#include "Parsers/StringRegex.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "panels/model/CharacterGender.h"
#include "platform/TextSegments.h"

#include <algorithm>
#include <optional>

namespace tw {

namespace {

int wordsIn(const QString& text)
{
    int words = 0;
    TextSegments::forEachWord(text, [&words](qsizetype, qsizetype) {
        ++words;
        return true;
    });
    return words;
}

} // namespace

bool CharacterExtractor::isCue(ElementType type)
{
    return type == ElementType::characterCue || type == ElementType::dualDialogueCharacterCue;
}

QString CharacterExtractor::cleanedName(const QString& cueText)
{
    // Trimming comes last because removal leaves spaces behind: "ANNA (V.O.) ^" first becomes
    // "ANNA" with two trailing spaces, then "ANNA".
    return stringByReplacingOccurrencesOfRegex(cueText, QStringLiteral("\\(.*?\\)|\\^"), QString()).trimmed();
}

void CharacterExtractor::extract(const Document& document)
{
    const std::shared_ptr<TextStorage> storage = document.textStorage();
    if (document.mode() != DocumentMode::fountain || !storage)
        return;

    // Records are zeroed rather than removed, so the gender flags and the order given earlier
    // survive a new run.
    for (CharacterListItem& item : characters) {
        item.numberOfLines = 0;
        item.wordCount = 0;
    }

    ParsedDocument parsed;
    parsed.type = ParsedDocumentType::fountain;
    parsed.parentFileURL = document.fileURL();
    parsed.includes = document.includes();
    parsed.parse(AttributedString(storage->string()));
    elements = parsed.elements;

    // Holds whose speech is being read; it is empty before the first cue and after an element that
    // ends a speech.
    std::optional<QString> speaker;
    for (const ElementPtr& element : std::as_const(elements)) {
        const ElementType type = element->type;
        if (isCue(type)) {
            const QString name = cleanedName(element->text);
            auto it = characters.find(name);
            if (it == characters.end()) {
                // The size is taken before the insertion, so the first new name gets order 0 and
                // the next 1.
                it = characters.insert(
                    name, CharacterGender::newRecord(name, static_cast<int>(characters.size())));
            }
            ++it->numberOfLines;
            speaker = name;
        } else if (!speaker) {
            continue;
        } else if (type == ElementType::dialogue || type == ElementType::lyric) {
            characters[*speaker].wordCount += wordsIn(element->text);
        } else if (type != ElementType::parenthetical && type != ElementType::lineBreak) {
            // Parentheticals and line breaks keep the speaker without adding words, so dialogue
            // after them still counts for the same character. Other elements, such as a scene
            // header, end the speech.
            speaker.reset();
        }
    }
}

QList<CharacterListItem> CharacterExtractor::characterList() const
{
    QList<CharacterListItem> list = characters.values();
    // The map yields its values by name, so equal speech counts need the order field to restore
    // first appearance.
    std::stable_sort(list.begin(), list.end(), [](const CharacterListItem& a, const CharacterListItem& b) {
        if (a.numberOfLines != b.numberOfLines)
            return a.numberOfLines > b.numberOfLines;
        return a.order < b.order;
    });
    return list;
}

int CharacterExtractor::genderInteractionCount() const
{
    // Looks the name up without inserting; a name without a record counts as not female.
    const auto isFemale = [this](const QString& name) {
        const auto it = characters.constFind(name);
        return it != characters.cend() && it->female;
    };
    int count = 0;
    std::optional<QString> reference;
    bool done = false;
    for (const ElementPtr& element : elements) {
        if (element->type == ElementType::sceneHeader || element->type == ElementType::transition) {
            reference.reset();
            done = false;
            continue;
        }
        if (done || !isCue(element->type))
            continue;
        const QString name = cleanedName(element->text);
        if (!reference) {
            // The first speaker stays the reference for the whole scene. With ANNA and CLARA
            // flagged female, the cues ANNA, BEN, CLARA count one scene, while BEN, ANNA, CLARA
            // count none because BEN is the reference.
            reference = name;
        } else if (name != *reference && isFemale(name) && isFemale(*reference)) {
            ++count;
            done = true;
        }
    }
    return count;
}

} // namespace tw
