#include "panels/AssetNameField.h"

namespace tw {

AssetNameField::AssetNameField(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_TranslucentBackground);
    clearBackground();
}

void AssetNameField::focusInEvent(QFocusEvent* event)
{
    // A focused line edit may take the style's focus palette; keep the background clear.
    clearBackground();
    QLineEdit::focusInEvent(event);
}

void AssetNameField::focusOutEvent(QFocusEvent* event)
{
    clearBackground();
    QLineEdit::focusOutEvent(event);
}

void AssetNameField::clearBackground()
{
    setAutoFillBackground(false);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Window, Qt::transparent);
    setPalette(colors);
}

} // namespace tw
