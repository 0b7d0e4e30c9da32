/*
 * Fills an alert from an error and turns a button title into its answer, counting through the
 * effective titles: with none given, "OK" answers 1000 and "Cancel" -1.
 */
#include "platform/widgets/Alert.h"

#include "platform/Error.h"

namespace tw {

Alert Alert::fromError(const Error& error)
{
    Alert alert;
    alert.messageText = error.localizedDescription;
    return alert;
}

QStringList Alert::effectiveButtonTitles() const
{
    return buttonTitles.isEmpty() ? QStringList { QStringLiteral("OK") } : buttonTitles;
}

int Alert::responseForButton(const QString& title) const
{
    const int index = int(effectiveButtonTitles().indexOf(title));
    return index < 0 ? -1 : firstButtonReturn + index;
}

} // namespace tw
