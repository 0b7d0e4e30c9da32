#pragma once

#include <QWidget>

class QLabel;

namespace tw {

// A modal cover with a status line over a view while the editor restyles: it takes the mouse
// and keys of the view it covers until it is dismissed.
class ProgressOverlay : public QWidget {
    Q_OBJECT

public:
    ProgressOverlay();

    // Covers `view` and shows `status`.
    void show(const QString& status, QWidget* view);
    void dismiss();

    QString statusText() const;
    bool wasShown() const { return m_shown; }
    bool isDismissed() const { return m_dismissed; }

private:
    QLabel* m_label = nullptr;
    bool m_shown = false;
    bool m_dismissed = false;
};

} // namespace tw
