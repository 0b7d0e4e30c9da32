#pragma once

#include "text/TWTextView.h"

#include <QImage>
#include <QPixmap>

// The editor's text as the viewport paints it now. The picture is painted on the spot, without
// turning the event loop: pictures taken one after the other, with only settings changed
// between them, show one state of the text (its styling, layout, spelling marks and scroll
// position), so they differ only by what the settings draw. Turning the loop between them would
// let a restyle or a check in progress land in one picture and not in the other. The caret is
// not drawn while the view has no focus.
inline QImage drawnText(tw::TWTextView* view)
{
    return view->viewport()->grab().toImage();
}
