#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tw {

struct Error;

// What an alert says and offers. Buttons are numbered as the application's dialogs number
// them: the first button answers firstButtonReturn (1000), the second 1001, and so on. An alert
// without buttons gets one "OK" button. A button titled "Cancel" also answers Escape.
struct Alert {
    enum class Style {
        Warning = 0,
        Informational = 1,
        Critical = 2,
    };

    static constexpr int firstButtonReturn = 1000;
    // The answer of an alert that went away without a button (its window closed).
    static constexpr int abortResponse = -1001;

    QString messageText;
    QString informativeText;
    Style style = Style::Warning;
    QStringList buttonTitles;
    // Shown below the texts; the alert's dialog takes it over while it shows. One without a
    // parent belongs to the alert and goes when the alert ends.
    QPointer<QWidget> accessoryView;

    // The error's description as the message, with one "OK" button.
    static Alert fromError(const Error& error);

    // The titles the alert shows: buttonTitles, or "OK" when there are none.
    QStringList effectiveButtonTitles() const;
    // The answer of the button titled `title` (the first such), or -1 when there is none.
    int responseForButton(const QString& title) const;
};

} // namespace tw
