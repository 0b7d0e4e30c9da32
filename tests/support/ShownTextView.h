#pragma once

#include "text/TWTextView.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace TestSupport {

// Shows `view` as a window of its own with the keyboard focus and lays its margins out as a shown
// editor does (the view must allow its margins to be resized).
inline void showFocused(tw::TWTextView& view)
{
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    view.setFocus();
    QApplication::processEvents();
    view.resizeMargins();
}

} // namespace TestSupport
