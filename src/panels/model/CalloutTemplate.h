#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tw {

// One callout card of the launch window: nine optional texts, each under the JSON key of the
// same name. A missing key and a JSON null both leave a field absent; an empty string is a
// present, empty field.
struct CalloutTemplate {
    std::optional<QString> name;
    std::optional<QString> headline;
    std::optional<QString> subheadline;
    std::optional<QString> body;
    std::optional<QString> price;
    std::optional<QString> buttonTitle;
    std::optional<QString> buttonURL;
    std::optional<QString> buttonAction;
    std::optional<QString> imageURL;

    // What the card's button does.
    enum class ButtonChoice {
        OpenURL, // openableButtonURL() goes to the user's browser
        GettingStarted, // the getting-started window opens
        Beep, // no usable address and no known action
    };

    // Decodes a JSON array of cards, in order. Keys other than the nine are ignored; a known key
    // holding anything but a string or null, an element that is not an object, or a top level
    // that is not an array fails the whole list: no partial list is ever returned.
    static std::optional<QList<CalloutTemplate>> listFromJSON(const QByteArray& json);

    // The tab that shows this card: "CalloutTemplate3" with an image address, else
    // "CalloutTemplate2" with a price, else "CalloutTemplate1" (empty texts count as none).
    QString tabIdentifier() const;

    ButtonChoice buttonChoice() const;
    // The button's address when it is a well-formed http or https address; anything else (other
    // schemes such as file: or javascript:, or text that is no address) gives an invalid URL, so
    // a card from the network can never make the button open a local file or run a program.
    QUrl openableButtonURL() const;
    // The image's address under the same rule: only http and https.
    QUrl openableImageURL() const;

    // Whether `text` is a well-formed absolute http or https address with a host.
    static QUrl webURL(const std::optional<QString>& text);

    bool operator==(const CalloutTemplate&) const = default;
};

} // namespace tw
