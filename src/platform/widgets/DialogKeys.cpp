/*
 * Lets keys cancel a window and gives its buttons mnemonics. The shortcuts added by install() all
 * lead to cancel(), which tries the content controller, then the sheet's parent window, then a
 * plain close. Dynamic properties on the window and the buttons record what was done, so repeated
 * calls add nothing twice.
 */
#include "platform/widgets/DialogKeys.h"

#include "platform/Mnemonics.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QMetaObject>
#include <QShortcut>
#include <QToolButton>

namespace tw {

namespace {

constexpr const char* closeKeysInstalled = "tw_closeKeysInstalled";
constexpr const char* escapeKeyInstalled = "tw_escapeKeyInstalled";
constexpr const char* mnemonicGiven = "tw_mnemonicGiven";

// Asks the controller's own cancel action; false when it has none or it did not act.
bool contentCancels(ViewController* content)
{
    if (!content || content->metaObject()->indexOfMethod("cancelOperation()") < 0)
        return false;
    // Stays false when the call fails, so cancel() goes on to end or close the window.
    bool acted = false;
    QMetaObject::invokeMethod(content, "cancelOperation", Qt::DirectConnection, Q_RETURN_ARG(bool, acted));
    return acted;
}

} // namespace

void DialogKeys::install(Window* window, Keys keys)
{
    if (!window)
        return;
    QList<QKeySequence> added;
    // Close and Escape are recorded separately: a window first given CloseCommand gains only
    // Escape from a later CloseCommandAndEscape.
    if (!window->property(closeKeysInstalled).toBool()) {
        // Ctrl+W on every desktop, also where the platform's theme binds Close to Ctrl+F4 only.
        added = QKeySequence::keyBindings(QKeySequence::Close);
        const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
        // A key installed twice would be ambiguous, and Qt then emits activatedAmbiguously()
        // instead of activated().
        if (!added.contains(ctrlW))
            added.prepend(ctrlW);
        window->setProperty(closeKeysInstalled, true);
    }
    if (keys == Keys::CloseCommandAndEscape && !window->property(escapeKeyInstalled).toBool()) {
        added.append(QKeySequence(Qt::Key_Escape));
        window->setProperty(escapeKeyInstalled, true);
    }
    for (const QKeySequence& key : std::as_const(added)) {
        auto* shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, [window] { cancel(window); });
    }
}

void DialogKeys::cancel(Window* window)
{
    if (!window || contentCancels(window->contentViewController()))
        return;
    auto* parent = qobject_cast<Window*>(window->parentWidget());
    // Having a parent window does not make this its sheet, so the attached sheet is compared too.
    if (parent && parent->attachedSheet() == window) {
        parent->endSheet(window, cancelResponse);
        return;
    }
    window->performClose();
}

void DialogKeys::giveButtonsMnemonics(QWidget* window)
{
    if (!window)
        return;
    QList<QAbstractButton*> buttons;
    QStringList titles;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QToolButton*>(button) || button->text().isEmpty())
            continue;
        // Both lists grow together, so marked.at(i) belongs to buttons.at(i).
        buttons.append(button);
        titles.append(button->text());
    }
    const QStringList marked = Mnemonics::assign(titles);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QAbstractButton* button = buttons.at(i);
        if (button->property(mnemonicGiven).toBool())
            continue;
        button->setText(marked.at(i));
        button->setProperty(mnemonicGiven, true);
    }
}

} // namespace tw
