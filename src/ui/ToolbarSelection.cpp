/*
 * Moves the active flag and the dot from one button to the next. Both are held by QPointer, so a
 * deleted button or dot counts as none.
 */
#include "ui/ToolbarSelection.h"

#include "ui/ActivatableButton.h"
#include "ui/DotView.h"

namespace tw {

void ToolbarSelection::attach(QWidget* toolbar)
{
    m_dotView = new DotView(toolbar);
    m_dotView->resize(m_dotView->sizeHint());
}

void ToolbarSelection::select(ActivatableButton* button, bool animated)
{
    if (!button)
        return;
    // Done before the activation below, so selecting the button that is already active leaves it
    // active.
    if (m_activeButton)
        m_activeButton->setActive(false);
    button->setActive(true);
    m_activeButton = button;
    if (m_dotView)
        m_dotView->centerDotWithView(button, animated);
}

void ToolbarSelection::recenterDot()
{
    if (m_dotView && m_activeButton)
        m_dotView->centerDotWithView(m_activeButton, false);
}

} // namespace tw
