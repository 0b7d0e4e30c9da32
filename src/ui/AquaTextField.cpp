/*
 * Replaces the line edit's palette with fixed light colours when it is woken.
 */
#include "ui/AquaTextField.h"

#include <QPalette>

namespace tw {

void AquaTextField::awakeFromNib()
{
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Window, QColor(0xec, 0xec, 0xec));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0xb3, 0xd7, 0xff));
    light.setColor(QPalette::HighlightedText, Qt::black);
    // Black at alpha 64 of 255, about a quarter opaque, so the hint looks fainter than typed text.
    light.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 64));
    setPalette(light);
    setAttribute(Qt::WA_SetPalette);
}

} // namespace tw
