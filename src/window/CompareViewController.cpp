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

struct SideWidgets {
    QRadioButton* thisFile = nullptr;
    QRadioButton* anotherFile = nullptr;
    QPushButton* load = nullptr;
    QLabel* filename = nullptr;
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
    side.load = new QPushButton(QStringLiteral("Load File…"), box);
    side.filename = new QLabel(box);
    column->addWidget(side.thisFile);
    column->addWidget(side.anotherFile);
    column->addWidget(side.load);
    column->addWidget(side.filename);
    column->addStretch();
    into->addWidget(box);
    return side;
}

void showSide(const CompareSheetModel::Side& side, QRadioButton* thisFile, QRadioButton* anotherFile,
    QPushButton* load, QLabel* filename)
{
    if (!thisFile || !anotherFile || !load || !filename)
        return;
    thisFile->setChecked(side.thisFileOn);
    anotherFile->setChecked(side.anotherFileOn);
    load->setHidden(side.loadButtonHidden);
    filename->setHidden(side.filenameHidden);
}

} // namespace

CompareViewController::CompareViewController(QObject* parent)
    : ViewController(parent)
{
}

CompareViewController::~CompareViewController() = default;

void CompareViewController::registerScene(SceneRegistry& registry)
{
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
    column->addLayout(sides);
    const SideWidgets old = makeSide(QStringLiteral("Old Version"), sides);
    const SideWidgets fresh = makeSide(QStringLiteral("New Version"), sides);
    m_oldThisFileButton = old.thisFile;
    m_oldAnotherFileButton = old.anotherFile;
    m_oldLoadFileButton = old.load;
    m_oldFilename = old.filename;
    m_newThisFileButton = fresh.thisFile;
    m_newAnotherFileButton = fresh.anotherFile;
    m_newLoadFileButton = fresh.load;
    m_newFilename = fresh.filename;

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), view);
    buttons->addWidget(m_cancelButton);
    column->addLayout(buttons);

    connect(m_oldThisFileButton, &QAbstractButton::clicked, this, &CompareViewController::chooseOldThisFile);
    connect(m_oldAnotherFileButton, &QAbstractButton::clicked, this,
        &CompareViewController::chooseOldAnotherFile);
    connect(m_oldLoadFileButton, &QAbstractButton::clicked, this, &CompareViewController::oldLoadFile);
    connect(m_newThisFileButton, &QAbstractButton::clicked, this, &CompareViewController::chooseNewThisFile);
    connect(m_newAnotherFileButton, &QAbstractButton::clicked, this,
        &CompareViewController::chooseNewAnotherFile);
    connect(m_newLoadFileButton, &QAbstractButton::clicked, this, &CompareViewController::newLoadFile);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &CompareViewController::cancelWindow);
    setView(view);
}

void CompareViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    showModel();
}

void CompareViewController::showModel()
{
    showSide(
        m_model.oldSide(), m_oldThisFileButton, m_oldAnotherFileButton, m_oldLoadFileButton, m_oldFilename);
    showSide(
        m_model.newSide(), m_newThisFileButton, m_newAnotherFileButton, m_newLoadFileButton, m_newFilename);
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

void CompareViewController::oldLoadFile()
{
    m_model.oldLoadFile();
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

void CompareViewController::newLoadFile()
{
    m_model.newLoadFile();
}

void CompareViewController::cancelWindow()
{
    if (Window* sheet = window())
        sheet->close();
}

} // namespace tw
