#pragma once

#include <QObject>
#include <QString>

namespace tw {

// Developer aid for headless runs: once the first top-level window has been shown and painted,
// saves a picture of the screen to a file and quits the application. Installed only when the
// environment variable TARNWICK_SCREENSHOT names the file.
class StartupScreenshot : public QObject {
    Q_OBJECT
public:
    explicit StartupScreenshot(QString path, QObject* parent = nullptr);

    // Installs the helper when TARNWICK_SCREENSHOT is set; returns whether it did.
    static bool installFromEnvironment(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void capture();

    QString m_path;
    bool m_scheduled = false;
};

} // namespace tw
