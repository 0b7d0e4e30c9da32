#pragma once

#include "platform/NotificationCenter.h"

class QObject;

namespace tw {

class Document;

// The role of a controller that repaints when its document's theme changes.
//
// configureThemeObserver() registers for documentThemeDidChange, which names the changed
// document by its identifier in the user-info key "documentIdentifier". Only a notification
// whose identifier is text equal to the identifier of the controller's own document at that
// moment runs the colour update; notifications about other documents, without user info or with
// an identifier that is not text, do nothing. The registration holds the controller weakly: it
// goes away with the context object given.
class Themeable {
public:
    virtual ~Themeable();

    // The document the controller shows, or nullptr.
    virtual Document* themedDocument() const = 0;
    // Repaints from the document's theme.
    virtual void themeDidChange() = 0;

    NotificationCenter::Token themeObserver() const { return m_themeObserver; }

protected:
    // Registers (again) and keeps the token; an earlier registration still alive is removed
    // first, so a controller never repaints twice for one notification.
    void configureThemeObserver(QObject* context);
    // Removes the registration; the token stays stored.
    void removeThemeObserver();

private:
    NotificationCenter::Token m_themeObserver = 0;
    bool m_registered = false;
};

} // namespace tw
