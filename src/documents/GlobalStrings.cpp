/*
 * Holds the fixed strings from which MetadataBlock builds block tags when writing and the patterns
 * it searches for when reading. Both sides share them, so changing a name or delimiter leaves
 * blocks in existing files unrecognised. The references stay valid until static destruction.
 */
#include "documents/GlobalStrings.h"

namespace tw {

namespace Global::Strings {

const QString& ScratchpadName()
{
    static const QString value = QStringLiteral("Tarnwick-ScratchPad");
    return value;
}

// With this name the tags read [Tarnwick-Bin-Start] and [Tarnwick-Bin-End].
const QString& BinName()
{
    static const QString value = QStringLiteral("Tarnwick-Bin");
    return value;
}

const QString& WordCountName()
{
    static const QString value = QStringLiteral("Tarnwick-WordCountGoal");
    return value;
}

const QString& CharacterHighlightingName()
{
    static const QString value = QStringLiteral("Tarnwick-CharacterHighlighting");
    return value;
}

const QString& CursorPosition()
{
    static const QString value = QStringLiteral("Tarnwick-CursorPosition");
    return value;
}

const QString& FountainStart()
{
    static const QString value = QStringLiteral("\n/*");
    return value;
}

// The line feed is part of the match: a block that has lost it is no longer found.
const QString& FountainEnd()
{
    static const QString value = QStringLiteral("*/\n");
    return value;
}

const QString& MarkdownStart()
{
    static const QString value = QStringLiteral("\n<!--");
    return value;
}

const QString& MarkdownEnd()
{
    static const QString value = QStringLiteral("-->\n");
    return value;
}

// The bracket must follow these line feeds directly, so a Fountain or Markdown block, with its
// comment opener in between, does not match as raw.
const QString& RawStart()
{
    static const QString value = QStringLiteral("\n\n");
    return value;
}

const QString& RawEnd()
{
    static const QString value = QStringLiteral("\n");
    return value;
}

const QString& MarkerString()
{
    static const QString value = QStringLiteral("{{%m}}");
    return value;
}

const QString& HighlightMarkup()
{
    static const QString value = QStringLiteral("+");
    return value;
}

const QString& disallowedIncludeAlertTitle()
{
    static const QString value = QStringLiteral("Assets not available for Fountain files");
    return value;
}

const QString& disallowedIncludeInformativeText()
{
    static const QString value = QStringLiteral("Convert documents to .tarnwick to use these features.");
    return value;
}

} // namespace Global::Strings

} // namespace tw
