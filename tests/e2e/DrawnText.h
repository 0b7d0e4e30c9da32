#pragma once

#include "text/TWTextView.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

// The editor's text as drawn: the viewport once the view's pending layout and paint are done.
// The caret is not drawn while the view has no focus, so two pictures differ only by what the
// text and the settings draw.
inline QImage drawnText(tw::TWTextView* view)
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return view->viewport()->grab().toImage();
}
