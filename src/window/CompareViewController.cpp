/*
 * Builds a sheet with two pairs of radio buttons and keeps them in step with a model. A click runs
 * one of the choose methods, which changes the model and then calls showModel() to write both
 * sides back to the buttons. The widgets come from loadView(), and viewDidLoad() shows the model's
 * first state on them.
 */
#include "window/CompareViewController.h"

#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tw {

namespace {

// Plain pointers to the buttons of one side; the group box owns them.
struct SideWidgets {
    QRadioButton* thisFile = nullptr;
    QRadioButton* anotherFile = nullptr;
};

SideWidgets makeSide(const QString& title, QBoxLayout* into)
{
    auto* box = new QGroupBox(title);
    auto* column = new QVBoxLayout(box);
    SideWidgets side;
    side.thisFile = new QRadioButton(QStringLiteral("This File"), box);
    side.anotherFile = new QRadioButton(QStringLiteral("Another File"), box);
    // The model decides which choice is on; the buttons do not switch each other.
    side.thisFile->setAutoExclusive(false);
    side.anotherFile->setAutoExclusive(false);
    // No file can be loaded and nothing is compared yet, so the sheet offers no load button and
    // no file name: a button that does nothing would look broken.
    column->addWidget(side.thisFile);
    column->addWidget(side.anotherFile);
    // The stretch takes up spare height, so the two choices stay together at the top of the box.
    column->addStretch();
    into->addWidget(box);
    return side;
}

void showSide(const CompareSheetModel::Side& side, QRadioButton* thisFile, QRadioButton* anotherFile)
{
    // The buttons are null until loadView() has run. A choice made before that still changes the
    // model, and viewDidLoad() shows it later.
    if (!thisFile || !anotherFile)
        return;
    // setChecked() emits toggled but not clicked, so writing the state back does not run the
    // choose methods again.
    thisFile->setChecked(side.thisFileOn);
    anotherFile->setChecked(side.anotherFileOn);
}

} // namespace

CompareViewController::CompareViewController(QObject* parent)
    : ViewController(parent)
{
}

CompareViewController::~CompareViewController() = default;

void CompareViewController::registerScene(SceneRegistry& registry)
{
    // Each run of the factory makes a new window controller and a new content controller, so two
    // sheets share no choices.
    registry.registerScene(QStringLiteral("Compare"), QString(), [] {
        auto controller = std::make_unique<WindowController>();
        controller->setContentViewController(new CompareViewController);
        return std::unique_ptr<QObject>(controller.release());
    });
}

void CompareViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("compareView"));
    auto* column = new QVBoxLayout(view);
    auto* sides = new QHBoxLayout;
    // The row joins the column before it is filled, so the boxes added to it get the view as their
    // parent at once.
    column->addLayout(sides);
    const SideWidgets old = makeSide(QStringLiteral("Old Version"), sides);
    const SideWidgets fresh = makeSide(QStringLiteral("New Version"), sides);
    m_oldThisFileButton = old.thisFile;
    m_oldAnotherFileButton = old.anotherFile;
    m_newThisFileButton = fresh.thisFile;
    m_newAnotherFileButton = fresh.anotherFile;

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), view);
    buttons->addWidget(m_cancelButton);
    column->addLayout(buttons);

    connect(m_oldThisFileButton, &QAbstractButton::clicked, this, &CompareViewController::chooseOldThisFile);
    connect(m_oldAnotherFileButton, &QAbstractButton::clicked, this,
        &CompareViewController::chooseOldAnotherFile);
    connect(m_newThisFileButton, &QAbstractButton::clicked, this, &CompareViewController::chooseNewThisFile);
    connect(m_newAnotherFileButton, &QAbstractButton::clicked, this,
        &CompareViewController::chooseNewAnotherFile);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &CompareViewController::cancelWindow);
    setView(view);
}

void CompareViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    showModel();
}

// This has to run after each click, even when the model did not change: without auto-exclusion, a
// click on a button that is on turns it off, and the model's state must be put back.
void CompareViewController::showModel()
{
    showSide(m_model.oldSide(), m_oldThisFileButton, m_oldAnotherFileButton);
    showSide(m_model.newSide(), m_newThisFileButton, m_newAnotherFileButton);
}

void CompareViewController::chooseOldThisFile()
{
    m_model.chooseOldThisFile();
    showModel();
}

void CompareViewController::chooseOldAnotherFile()
{
    m_model.chooseOldAnotherFile();
    showModel();
}

void CompareViewController::chooseNewThisFile()
{
    m_model.chooseNewThisFile();
    showModel();
}

void CompareViewController::chooseNewAnotherFile()
{
    m_model.chooseNewAnotherFile();
    showModel();
}

void CompareViewController::cancelWindow()
{
    // Without a window there is nothing to close and the call does nothing.
    if (Window* sheet = window())
        sheet->close();
}

} // namespace tw
