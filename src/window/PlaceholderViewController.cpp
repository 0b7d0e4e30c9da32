/*
 * Builds a simple themed view and keeps its text in line with the represented object. loadView
 * creates the label and, for one role, a text field; showDocument fills that field both when the
 * view is made and when the object changes, and updateColors paints whatever exists. Checks for
 * null let showDocument and updateColors run before the view is loaded.
 */
#include "window/PlaceholderViewController.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/FontResolver.h"
#include "ui/ContainerView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tw {

PlaceholderViewController::PlaceholderViewController(Role role, QObject* parent)
    : TarnwickViewController(parent)
    , m_role(role)
{
}

QString PlaceholderViewController::title() const
{
    switch (m_role) {
    case Role::Sideboard:
        return QStringLiteral("Sideboard");
    case Role::Editor:
        return QStringLiteral("Editor");
    case Role::Preview:
        return QStringLiteral("Preview");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new role lacks a title.
    return QString();
}

void PlaceholderViewController::loadView()
{
    auto* view = new ContainerView;
    view->setObjectName(title());
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(20, 12, 20, 12);
    m_label = new QLabel(title(), view);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(m_label);
    if (m_role == Role::Editor) {
        m_text = new QPlainTextEdit(view);
        m_text->setReadOnly(true);
        m_text->setFrameShape(QFrame::NoFrame);
        m_text->setFont(FontResolver::font(QStringLiteral("Ledgerline Mono"), 12));
        layout->addWidget(m_text, 1);
    } else {
        layout->addStretch(1);
    }
    setView(view);
    // An object set before the view existed could not be shown then, so it is shown now.
    showDocument();
}

void PlaceholderViewController::setRepresentedObject(QObject* object)
{
    TarnwickViewController::setRepresentedObject(object);
    showDocument();
}

void PlaceholderViewController::showDocument()
{
    if (!m_text)
        return;
    const Document* shown = document();
    // A missing document or text storage empties the field, so no text of an earlier document
    // remains.
    m_text->setPlainText(shown && shown->textStorage() ? shown->textStorage()->string() : QString());
}

void PlaceholderViewController::updateColors()
{
    TarnwickViewController::updateColors();
    auto* view = qobject_cast<ContainerView*>(viewIfLoaded());
    // m_label is made in loadView, so without the view there is nothing to paint and the pointer
    // would be null.
    if (!view)
        return;
    const Theme& current = *theme();
    const bool side = m_role == Role::Sideboard;
    view->setBackgroundColor(side ? current.sidebarBackgroundColor() : current.backgroundColor());
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, side ? current.sidebarTextColor() : current.inactiveColor());
    m_label->setPalette(labelPalette);
    if (m_text) {
        QPalette palette = m_text->palette();
        palette.setColor(QPalette::Base, current.backgroundColor());
        palette.setColor(QPalette::Text, current.textColor());
        m_text->setPalette(palette);
    }
}

} // namespace tw
