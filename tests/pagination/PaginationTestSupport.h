#pragma once

#include "platform/AttributedString.h"
#include "platform/UserDefaults.h"

#include <QString>
#include <QStringList>
#include <QVariant>

using namespace tw;

namespace PaginationTestSupport {

// Sets preferences for one test and takes them away again (stored and registered values), so
// that templates built in later tests see an untouched store.
class PreferencesGuard {
public:
    PreferencesGuard() = default;
    ~PreferencesGuard()
    {
        UserDefaults& defaults = UserDefaults::standard();
        for (const QString& key : m_keys) {
            defaults.removeObject(key);
            defaults.registerDefaults(QVariantMap { { key, QVariant() } });
        }
    }
    PreferencesGuard(const PreferencesGuard&) = delete;
    PreferencesGuard& operator=(const PreferencesGuard&) = delete;

    void set(const QString& key, const QVariant& value)
    {
        m_keys.append(key);
        UserDefaults::standard().set(key, value);
    }
    void registerValue(const QString& key, const QVariant& value)
    {
        m_keys.append(key);
        UserDefaults::standard().registerDefaults(QVariantMap { { key, value } });
    }

private:
    QStringList m_keys;
};

// The text with every run that carries bold, italic, underline, strikethrough, a background or
// a link written as "{tags:text}", for example "a {B:bold} and {L=http://x,U:link}".
inline QString dumpRuns(const AttributedString& text)
{
    QString dump;
    for (const AttributedString::Run& run : text.runs()) {
        const AttributedString::Attributes& a = run.attributes;
        QStringList tags;
        if (const auto font = a.font()) {
            if (font->isBold())
                tags << QStringLiteral("B");
            if (font->isItalic())
                tags << QStringLiteral("I");
        }
        if (a.underlineStyle() != 0)
            tags << QStringLiteral("U");
        if (a.strikethroughStyle() != 0)
            tags << QStringLiteral("S");
        if (a.backgroundColor())
            tags << QStringLiteral("H");
        if (a.contains(QStringLiteral("CustomLinkAttribute")))
            tags << QStringLiteral("L=") + a.value(QStringLiteral("CustomLinkAttribute")).toString();
        const QString part = text.string().mid(run.range.location, run.range.length);
        dump += tags.isEmpty()
            ? part
            : QStringLiteral("{") + tags.join(QLatin1Char(',')) + QLatin1Char(':') + part + QLatin1Char('}');
    }
    return dump;
}

} // namespace PaginationTestSupport
