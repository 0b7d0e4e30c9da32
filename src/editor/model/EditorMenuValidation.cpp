/*
 * Looks a menu title up in two fixed lists, the selection list first, and enables whatever neither
 * list decides.
 */
#include "editor/model/EditorMenuValidation.h"

#include <QStringList>

namespace tw {

bool EditorMenuValidation::isEnabled(const QString& title, Range selection, std::optional<DocumentMode> mode)
{
    static const QStringList needSelection { QStringLiteral("Copy to Bin"), QStringLiteral("Cut to Bin"),
        QStringLiteral("Convert to Bulleted List"), QStringLiteral("Convert to Numbered List"),
        QStringLiteral("Remove Formatting") };
    static const QStringList needFountain { QStringLiteral("Add Scene Numbers"),
        QStringLiteral("Remove Scene Numbers"), QStringLiteral("Force Scene Header"),
        QStringLiteral("Force Transition") };
    // Only the length counts here: a caret, a range of length 0, gives false whatever the mode is.
    if (needSelection.contains(title, Qt::CaseSensitive))
        return selection.length > 0;
    if (needFountain.contains(title, Qt::CaseSensitive) && mode)
        return *mode == DocumentMode::fountain;
    return true;
}

} // namespace tw
