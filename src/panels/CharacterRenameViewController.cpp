/*
 * Builds a two-row form, the current name read-only above an editable new one, and copies the
 * stored name into its field when the view loads; a setOriginalName() after that changes the
 * stored string but not the field.
 */
#include "panels/CharacterRenameViewController.h"

#include <QFormLayout>

namespace tw {

CharacterRenameViewController::CharacterRenameViewController(QObject* parent)
    : ViewController(parent)
{
}

CharacterRenameViewController::~CharacterRenameViewController() = default;

void CharacterRenameViewController::loadView()
{
    auto* view = new QWidget;
    auto* form = new QFormLayout(view);
    m_originalNameField = new QLineEdit(view);
    m_originalNameField->setReadOnly(true);
    m_newNameField = new QLineEdit(view);
    form->addRow(tr("Name:"), m_originalNameField);
    form->addRow(tr("New name:"), m_newNameField);
    setView(view);
}

void CharacterRenameViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (m_originalNameField)
        m_originalNameField->setText(m_originalName);
}

} // namespace tw
