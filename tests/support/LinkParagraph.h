#pragma once

#include "platform/Range.h"

#include <QList>
#include <QString>

namespace TestSupport {

// One paragraph of "see [link N] now " pieces, at least `length` characters long, with where
// each "[link N]" stands.
struct LinkParagraph {
    QString text;
    QList<tw::Range> links;
};

inline LinkParagraph linkParagraph(qsizetype length)
{
    LinkParagraph paragraph;
    for (int i = 0; paragraph.text.size() < length; ++i) {
        const QString link = QStringLiteral("[link %1]").arg(i);
        paragraph.text += QStringLiteral("see ");
        paragraph.links.append(tw::Range(paragraph.text.size(), link.size()));
        paragraph.text += link + QStringLiteral(" now ");
    }
    return paragraph;
}

} // namespace TestSupport
