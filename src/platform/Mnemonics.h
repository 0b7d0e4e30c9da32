#pragma once

#include <QString>
#include <QStringList>

namespace tw {

// The Alt-letter keys of the buttons shown together (one alert, one sheet): each title gets an
// "&" before the letter that presses it, no letter used twice (case does not count).
//
// A title keeps a mnemonic it already carries ("&Insert"); a plain title's "&" is doubled, so
// it shows as written. The usual answers take their customary letter first ("&Cancel",
// "&Don't Save", "Keep This &Version"); every other title then takes the first free initial of
// its words, else its first free letter or digit, in the order given. A title with no free
// letter left stays without one.
class Mnemonics {
public:
    Mnemonics() = delete;

    // `titles` with their mnemonics marked, in the same order.
    static QStringList assign(const QStringList& titles);
    // The letter a marked title's mnemonic presses (upper case), or a null character.
    static QChar key(const QString& marked);
    // The title as shown: the mark removed, doubled "&"s made single.
    static QString plain(const QString& marked);
};

} // namespace tw
