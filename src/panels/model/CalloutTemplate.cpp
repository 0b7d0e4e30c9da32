/*
 * Decodes the JSON card list and derives from a card's texts which tab shows it and what its
 * button does. Decoding walks one table that pairs each JSON key with the member it fills. The
 * button choice and both address getters go through webURL(), so a refused address reaches callers
 * as an invalid URL, not as an error.
 */
#include "panels/model/CalloutTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <array>
#include <utility>

namespace tw {

namespace {

using Field = std::optional<QString> CalloutTemplate::*;

// Pointers to members let the decoding loop treat all the texts alike; a text without an entry
// here would never be read from the JSON.
const std::array<std::pair<const char16_t*, Field>, 9>& fields()
{
    static const std::array<std::pair<const char16_t*, Field>, 9> table { {
        { u"name", &CalloutTemplate::name },
        { u"headline", &CalloutTemplate::headline },
        { u"subheadline", &CalloutTemplate::subheadline },
        { u"body", &CalloutTemplate::body },
        { u"price", &CalloutTemplate::price },
        { u"buttonTitle", &CalloutTemplate::buttonTitle },
        { u"buttonURL", &CalloutTemplate::buttonURL },
        { u"buttonAction", &CalloutTemplate::buttonAction },
        { u"imageURL", &CalloutTemplate::imageURL },
    } };
    return table;
}

bool isFilled(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

std::optional<QList<CalloutTemplate>> CalloutTemplate::listFromJSON(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<CalloutTemplate> list;
    const QJsonArray array = document.array();
    list.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        CalloutTemplate card;
        for (const auto& [key, field] : fields()) {
            const QJsonValue value = object.value(QString::fromUtf16(key));
            // A missing key comes back as undefined and an explicit null as null; skipping both
            // leaves the field without a value, while "" is stored as a present, empty text.
            if (value.isUndefined() || value.isNull())
                continue;
            if (!value.isString())
                return std::nullopt;
            card.*field = value.toString();
        }
        list.append(std::move(card));
    }
    return list;
}

QString CalloutTemplate::tabIdentifier() const
{
    if (isFilled(imageURL))
        return QStringLiteral("CalloutTemplate3");
    if (isFilled(price))
        return QStringLiteral("CalloutTemplate2");
    return QStringLiteral("CalloutTemplate1");
}

CalloutTemplate::ButtonChoice CalloutTemplate::buttonChoice() const
{
    // A usable address wins over the action, so "getting-started" counts just when the address is
    // absent or refused. The action is compared exactly, including case.
    if (openableButtonURL().isValid())
        return ButtonChoice::OpenURL;
    if (buttonAction && *buttonAction == u"getting-started")
        return ButtonChoice::GettingStarted;
    return ButtonChoice::Beep;
}

QUrl CalloutTemplate::openableButtonURL() const
{
    return webURL(buttonURL);
}

QUrl CalloutTemplate::openableImageURL() const
{
    return webURL(imageURL);
}

QUrl CalloutTemplate::webURL(const std::optional<QString>& text)
{
    if (!isFilled(text))
        return QUrl();
    // Strict mode refuses malformed text instead of repairing it. Relative text such as
    // "cards/a.png" still parses as a valid URL, so the host has to be checked as well.
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return QUrl();
    return url;
}

} // namespace tw
