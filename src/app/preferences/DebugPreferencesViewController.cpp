/*
 * Builds the pane in two steps once its view is loaded: first the controls on a grid, then the
 * grid inside the view. PreferenceBinding loads and stores the value of each control, so no code
 * here reads or writes a preference directly. Only the slider has a further connection, which has
 * the model announce the move.
 */
#include "app/preferences/DebugPreferencesViewController.h"

#include "app/preferences/PreferenceBinding.h"
#include "common/Global.h"
#include "platform/FontResolver.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace tw {

DebugPreferencesViewController::DebugPreferencesViewController(UserDefaults& defaults, QObject* parent)
    : ViewController(parent)
    , m_defaults(defaults)
    , m_model(defaults, NotificationCenter::defaultCenter())
{
}

void DebugPreferencesViewController::viewDidLoad()
{
    // The order matters: the first call makes m_grid, which the second puts into the view's
    // layout.
    setUpGridView();
    addGridViewToView();
}

void DebugPreferencesViewController::setUpGridView()
{
    namespace Keys = Global::UserDefaults;
    auto* title = new QLabel(QStringLiteral("Debug Preferences"));
    title->setFont(FontResolver::systemFont(18));

    m_soundFXButton = new QCheckBox(QStringLiteral("Enable typing sound effects"));
    PreferenceBinding::bind(m_soundFXButton, m_defaults, Keys::enableSoundEffects());
    m_showStatusBarButton = new QCheckBox(QStringLiteral("Show status bar"));
    PreferenceBinding::bind(m_showStatusBarButton, m_defaults, Keys::showStatusBar());

    m_invisiblesSlider = new QSlider(Qt::Horizontal);
    // Range and value are set before the binding exists, so neither is stored. Done after it, a
    // change of value caused by the new range would overwrite the preference. The range is 10 to
    // 100, so position 55 is stored as 0.55.
    m_invisiblesSlider->setRange(sliderScale / 10, sliderScale);
    m_invisiblesSlider->setValue(sliderScale);
    // The binding stores the value first, so the notifications find it in place.
    PreferenceBinding::bind(m_invisiblesSlider, m_defaults, Keys::invisiblesAlpha(), sliderScale);
    connect(m_invisiblesSlider, &QSlider::valueChanged, this,
        &DebugPreferencesViewController::postUpdateNotification);
    auto* sliderLabel = new QLabel(QStringLiteral("Invisibles Brightness"));

    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("grid"));
    m_gridView = new QGridLayout(m_grid);
    QWidget* cells[8][2] = {
        { title, m_soundFXButton },
        { nullptr, m_showStatusBarButton },
        { nullptr, nullptr },
        { nullptr, nullptr },
        { nullptr, sliderLabel },
        { nullptr, m_invisiblesSlider },
        { nullptr, nullptr },
        { nullptr, nullptr },
    };
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 2; ++column) {
            // An empty cell gets a plain widget, so every row and column of the grid holds an
            // item. Adding a widget to the layout also makes it a child of m_grid, which then owns
            // it.
            QWidget* cell = cells[row][column] ? cells[row][column] : new QWidget;
            m_gridView->addWidget(cell, row, column, Qt::AlignLeft | Qt::AlignBaseline);
        }
    }
}

void DebugPreferencesViewController::addGridViewToView()
{
    auto* outer = new QVBoxLayout(view());
    // 20 points from the top, left and bottom, 50 from the right.
    outer->setContentsMargins(20, 20, 50, 20);
    outer->addWidget(m_grid);
}

void DebugPreferencesViewController::postUpdateNotification()
{
    m_model.debugSliderMoved();
}

} // namespace tw
