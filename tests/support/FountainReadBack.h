#pragma once

#include "Parsers/FountainParser.h"

#include <QStringList>

namespace tw {

// What the Fountain parser reads from `fountain`, one "Kind: shown text" entry per element,
// paragraph and line breaks left out: the form tests compare written and read-back scripts in.
inline QStringList fountainReadBack(const QString& fountain)
{
    FountainParser parser;
    QStringList described;
    for (const ElementPtr& element : parser.parse(AttributedString(fountain))) {
        if (element->isTypeOf({ ElementType::paragraphBreak, ElementType::lineBreak }))
            continue;
        described << elementTypeRawValue(element->type) + QStringLiteral(": ")
                + element->attributedString->string();
    }
    return described;
}

} // namespace tw
