#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tw {

class Theme;

// Keeps a window of standard controls (a table window, a preferences window, a sheet) in the
// colours of a theme: it gives the window ThemePalette::window() of the theme each time the
// window is shown and whenever any document's theme changes. The default source is the theme
// chosen last in the theme picker (the one new documents open with); a window that belongs to
// one document passes a source that answers that document's theme.
//
// Owned by the window it follows; main thread only.
class WindowThemeFollower : public QObject {
    Q_OBJECT

public:
    using ThemeSource = std::function<std::shared_ptr<Theme>()>;

    // Starts following for `window` (nothing for none) and paints it at once.
    static WindowThemeFollower* attach(QWidget* window, ThemeSource source = {});
    // The follower attached to `window`, if any.
    static WindowThemeFollower* of(const QWidget* window);

    // The theme chosen last, read afresh (the built-in fallback when none was chosen).
    static std::shared_ptr<Theme> rememberedTheme();

    void setSource(ThemeSource source);
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowThemeFollower(QWidget* window, ThemeSource source);

    QPointer<QWidget> m_window;
    ThemeSource m_source;
};

} // namespace tw
