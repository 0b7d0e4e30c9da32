/*
 * Builds a small form, a caption above a number field and a two-item unit drop-down, and fills it
 * from the stored goal and unit when it is about to appear. Nothing here copies edits back into
 * m_goal or m_units: Return only closes the popover, and the new values stay in the widgets until
 * someone reads them.
 */
#include "progress/GoalPopoverController.h"

#include "ui/AquaTextField.h"
#include "ui/PopUpButton.h"
#include "ui/PopUpContainerView.h"
#include "ui/TWPopover.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tw {

GoalPopoverController::GoalPopoverController(QObject* parent)
    : ViewController(parent)
{
}

QString GoalPopoverController::sceneIdentifier()
{
    return QStringLiteral("GoalPopover");
}

void GoalPopoverController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(12, 10, 12, 12);
    auto* caption = new QLabel(tr("Writing Goal"), view);
    caption->setObjectName(QStringLiteral("caption"));
    column->addWidget(caption);

    auto* row = new QHBoxLayout;
    m_goalField = new AquaTextField(view);
    m_goalField->awakeFromNib();
    m_goalField->setPlaceholderText(tr("Goal"));
    m_goalField->setAlignment(Qt::AlignRight);
    m_goalField->setFixedWidth(90);
    connect(m_goalField, &QLineEdit::returnPressed, this, &GoalPopoverController::finishedEditing);
    row->addWidget(m_goalField);

    m_dropDownContainer = new PopUpContainerView(view);
    auto* containerLayout = new QHBoxLayout(m_dropDownContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    m_dropDown = new PopUpButton(m_dropDownContainer);
    m_dropDown->addItems({ tr("Words"), tr("Pages") });
    containerLayout->addWidget(m_dropDown);
    row->addWidget(m_dropDownContainer);
    column->addLayout(row);
    setView(view);
    // A colour set before the view was loaded has only been stored. It is applied here, after
    // setView(), because setTextColor() finds the caption through viewIfLoaded().
    setTextColor(m_textColor);
}

void GoalPopoverController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // The field and the drop-down are null until loadView() has run, so the view is asked for
    // before they are used.
    view();
    if (m_goal != 0)
        m_goalField->setText(QString::number(m_goal));
    // The indexes follow the order of addItems() in loadView(); reordering the items there means
    // changing this line too.
    m_dropDown->setCurrentIndex(m_units == WordCountUnits::Pages ? 1 : 0);
}

void GoalPopoverController::setTextColor(const QColor& color)
{
    m_textColor = color;
    if (QWidget* shown = viewIfLoaded()) {
        if (auto* caption = shown->findChild<QLabel*>(QStringLiteral("caption"))) {
            QPalette palette = caption->palette();
            palette.setColor(QPalette::WindowText, color);
            caption->setPalette(palette);
        }
    }
}

void GoalPopoverController::finishedEditing()
{
    if (m_popover)
        m_popover->performClose();
}

} // namespace tw
