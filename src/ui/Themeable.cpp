/*
 * Listens to theme changes of all documents and looks up the controller's own document only when
 * one arrives, so a change of document needs no new registration. Whether there is something to
 * remove is told by m_registered, since the token keeps its old value.
 */
#include "ui/Themeable.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"

namespace tw {

Themeable::~Themeable() = default;

void Themeable::configureThemeObserver(QObject* context)
{
    removeThemeObserver();
    m_themeObserver
        = NotificationCenter::defaultCenter().addObserver(NotificationName::documentThemeDidChange(), nullptr,
            context, [this](const Notification& notification) {
                const QVariant identifier = notification.userInfo.value(QStringLiteral("documentIdentifier"));
                // A missing key gives an invalid QVariant and fails here too. Without the test,
                // toString() could turn a number into matching text.
                if (identifier.typeId() != QMetaType::QString)
                    return;
                const Document* document = themedDocument();
                if (!document || document->identifier() != identifier.toString())
                    return;
                themeDidChange();
            });
    m_registered = true;
}

void Themeable::removeThemeObserver()
{
    if (!m_registered)
        return;
    NotificationCenter::defaultCenter().removeObserver(m_themeObserver);
    m_registered = false;
}

} // namespace tw
