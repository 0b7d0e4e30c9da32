/*
 * Turns loose message parts into punctuated sentences; join() runs each part through sentence()
 * and drops those that trim to nothing.
 */
#include "platform/Sentences.h"

#include <QStringView>

namespace tw {

QString Sentences::sentence(const QString& text)
{
    QString result = text.trimmed();
    if (result.isEmpty())
        return result;
    result[0] = result.at(0).toUpper();
    qsizetype end = result.size();
    // Closers are stepped over only to find the character that decides: `Say "hi."` stays as it
    // is, while `(see log)` becomes `(see log).`
    while (end > 0 && QStringView(u"\"'”’)]»").contains(result.at(end - 1)))
        --end;
    if (end == 0 || !QStringView(u".!?…").contains(result.at(end - 1)))
        result += u'.';
    return result;
}

QString Sentences::join(std::initializer_list<QString> parts)
{
    QString result;
    for (const QString& part : parts) {
        const QString made = sentence(part);
        if (made.isEmpty())
            continue;
        if (!result.isEmpty())
            result += u' ';
        result += made;
    }
    return result;
}

} // namespace tw
