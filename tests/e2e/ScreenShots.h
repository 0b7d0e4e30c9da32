#pragma once

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>

#include <gtest/gtest.h>

// Saves the whole screen as `name` in `folder` once pending events are done: on an X server
// with a window manager, the title bars, menus and alerts as the user sees them. For the
// picture-taking tests that run only when TW_SHOTS_DIR names a folder.
inline void shootScreen(const QString& folder, const QString& name)
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->grabWindow(0).save(QDir(folder).filePath(name)));
}
