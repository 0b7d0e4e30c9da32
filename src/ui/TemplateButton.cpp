/*
 * Overrides the one styling step that the base's title and colour setters call.
 */
#include "ui/TemplateButton.h"

namespace tw {

void TemplateButton::configureButtonTitle()
{
    setAttributedTitle({ text(), textColor(), systemFont(13, QFont::Light), Qt::AlignRight });
}

} // namespace tw
