#pragma once

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

namespace tw {

class NotificationCenter;
class UserDefaults;

// What the preference panes do besides binding their controls: restoring the editor set, the
// editor font's text and its change, and the notifications by which the open windows re-read
// their settings. Every notification goes out with no object, so every window hears it.
// Main thread only.
class PreferencesModel {
public:
    PreferencesModel(UserDefaults& defaults, NotificationCenter& center);

    // Writes every pair of the editor set (UserDefaultsHandler::preparedUserDefaults, built
    // afresh, so the font is the default font of now) as the user's own value, and nothing
    // else; then posts restoreDefaults, editorFontDidChange, editorPreferencesDidChange,
    // updateSidebar and updatePDFPreview, in that order.
    void restoreDefaults();

    // The stored editor font, or nothing when "Editor Font" is missing or not font data.
    std::optional<QFont> editorFont() const;
    // "<family>, <size> pt" for the stored editor font (see pointSizeText), or nothing.
    std::optional<QString> editorFontFieldText() const;

    // Applies `convert` to the stored editor font, stores the result, runs `stored` (the pane
    // refreshes its field there) and posts editorFontDidChange. Does nothing (and returns false)
    // when no font is stored.
    bool changeEditorFont(
        const std::function<QFont(const QFont&)>& convert, const std::function<void()>& stored = {});

    // The posts of the panes' controls.
    void editorPreferencesChanged(); // editorPreferencesDidChange
    void printPreferencesChanged(); // updatePDFPreview
    void navigatorPreferencesChanged(); // updateSidebar
    void debugSliderMoved(); // editorFontDidChange, then editorPreferencesDidChange

    // A point size as a decimal that always shows a fractional part: 14 → "14.0", 10.5 → "10.5".
    static QString pointSizeText(double size);

private:
    UserDefaults& m_defaults;
    NotificationCenter& m_center;
};

} // namespace tw
