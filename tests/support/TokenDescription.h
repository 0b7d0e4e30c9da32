/*
 * Turns a list of tokens into one short line of text, so a tokenizer test can compare a whole
 * result with a single string.
 */
#pragma once

#include "Parsers/Token.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace TestSupport {

// "kind@location+length" per token, joined by blanks: compact expectations for the tokenizers.
inline QString describeTokens(const QList<tw::Token>& tokens)
{
    // Indexed by the token type's integer value, so the order must match the enumerators.
    static const char* const names[]
        = { "text", "lineBreak", "paragraphBreak", "directive", "boneyard", "note", "htmlOpenTag",
              "htmlCloseTag", "htmlInline", "htmlContent", "imageInline", "imageReference", "codeBlock" };
    QStringList parts;
    for (const tw::Token& token : tokens)
        parts.append(QStringLiteral("%1@%2+%3")
                         .arg(QLatin1String(names[int(token.type)]))
                         .arg(token.range.location)
                         .arg(token.range.length));
    return parts.join(u' ');
}

} // namespace TestSupport
