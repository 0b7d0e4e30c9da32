/*
 * Builds the sprint popover's view and keeps it in step with a SprintPopoverModel. Typing, button
 * clicks and the view's appearing and disappearing go to the model. Its changed, reloadTable and
 * focusAway signals come back to refresh the field and button, refill the table or move the focus.
 * The widgets exist only after loadView(), so the refresh methods return early until then. Posting
 * and opening the report use the functions given in Services.
 */
#include "progress/SprintViewController.h"

#include "platform/UserDefaults.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/SceneRegistry.h"
#include "progress/SprintGoStopButton.h"
#include "progress/SprintViewAllHistory.h"
#include "progress/model/SprintHistoryManager.h"
#include "progress/model/SprintPopoverModel.h"
#include "progress/model/SprintTimer.h"
#include "services/TwitterHelper.h"
#include "ui/SprintAnnounceButton.h"
#include "ui/TwitterIconButton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tw {

namespace {

// Fills null pointers with the shared objects, so the constructor can dereference all three. The
// scheduler is left as it is, because the SchedulerHolder member deals with that one.
SprintViewController::Services withDefaults(SprintViewController::Services services)
{
    if (!services.timer)
        services.timer = &SprintTimer::sharedTimer();
    if (!services.history)
        services.history = &SprintHistoryManager::sharedManager();
    if (!services.defaults)
        services.defaults = &UserDefaults::standard();
    return services;
}

} // namespace

SprintViewController::SprintViewController(QObject* parent)
    : SprintViewController(Services(), parent)
{
}

// The scheduler pointer is read before `services` is moved from. That holds because m_scheduler is
// declared ahead of m_services, and members are initialised in the order of their declaration.
SprintViewController::SprintViewController(Services services, QObject* parent)
    : ViewController(parent)
    , m_scheduler(services.scheduler)
    , m_services(withDefaults(std::move(services)))
{
    // The holder's scheduler is written back, so the model below is made with the one the holder
    // keeps and not with a null from the caller.
    m_services.scheduler = m_scheduler.get();
    m_model = std::make_unique<SprintPopoverModel>(
        *m_services.timer, *m_services.history, *m_services.defaults, *m_services.scheduler);
    connect(m_model.get(), &SprintPopoverModel::changed, this, &SprintViewController::showModel);
    connect(m_model.get(), &SprintPopoverModel::reloadTable, this, &SprintViewController::reloadData);
    connect(m_model.get(), &SprintPopoverModel::focusAway, this, [this] {
        // Focus moves only when a parent window has been set. viewIfLoaded() is used so that this
        // signal does not build the view as a side effect.
        if (m_parentWindow && viewIfLoaded())
            viewIfLoaded()->setFocus();
    });
}

SprintViewController::~SprintViewController()
{
    // The model's pending delay must not outlive the scheduler it was made with.
    m_model.reset();
}

void SprintViewController::setParentPopover(Popover* popover)
{
    m_parentPopover = popover;
}

void SprintViewController::setParentWindow(QWidget* window)
{
    m_parentWindow = window;
}

void SprintViewController::registerScene(SceneRegistry& registry, std::function<void()> openReport)
{
    // The function is copied into the factory, so every controller made from the scene gets its
    // own copy. The other services stay at their defaults.
    registry.registerScene(QStringLiteral("Sprint"), QString(), [openReport] {
        Services services;
        services.openReport = openReport;
        return std::unique_ptr<QObject>(new SprintViewController(std::move(services)));
    });
}

void SprintViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("sprintView"));
    // Lets the view itself take focus, so a click on its empty area takes the keyboard out of the
    // minutes field.
    view->setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(view);

    auto* top = new QHBoxLayout;
    m_durationField = new QLineEdit(view);
    m_durationField->setObjectName(QStringLiteral("durationField"));
    m_durationField->setAlignment(Qt::AlignCenter);
    // textEdited is sent for the user's typing only, not for setText(). The text that showModel()
    // writes therefore does not come back into the model as an edit.
    connect(m_durationField, &QLineEdit::textEdited, this,
        [this](const QString& text) { m_model->setFieldText(text); });
    top->addWidget(m_durationField);
    top->addWidget(new QLabel(QStringLiteral("minutes"), view));
    m_startStopButton = new SprintGoStopButton(view);
    m_startStopButton->setObjectName(QStringLiteral("startStopButton"));
    m_startStopButton->setFixedSize(m_startStopButton->sizeHint());
    m_startStopButton->setAction([this] { toggleTimer(); });
    top->addWidget(m_startStopButton);
    column->addLayout(top);

    m_tableView = new QTableWidget(0, 3, view);
    m_tableView->setObjectName(QStringLiteral("sprintTable"));
    m_tableView->setHorizontalHeaderLabels(
        { QStringLiteral("Date"), QStringLiteral("Duration"), QStringLiteral("Words") });
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A date with its time is the longest cell: its column takes the width it needs, uncut.
    m_tableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(m_tableView);

    auto* bottom = new QHBoxLayout;
    auto* announceButton = new SprintAnnounceButton(view);
    announceButton->setObjectName(QStringLiteral("announceButton"));
    announceButton->setFixedSize(113, 34);
    announceButton->setAction([this] { announce(); });
    bottom->addWidget(announceButton);
    auto* resultButton = new TwitterIconButton(view);
    resultButton->setObjectName(QStringLiteral("tweetResultButton"));
    connect(resultButton, &QAbstractButton::clicked, this, &SprintViewController::tweetPreviousResult);
    bottom->addWidget(resultButton);
    bottom->addStretch();
    auto* viewAll = new SprintViewAllHistory(view);
    viewAll->setObjectName(QStringLiteral("viewAllButton"));
    viewAll->setFixedSize(viewAll->sizeHint());
    connect(viewAll, &QPushButton::clicked, this, &SprintViewController::viewAllSprints);
    bottom->addWidget(viewAll);
    column->addLayout(bottom);

    setView(view);
    awakeViewsFromNib(view);
}

void SprintViewController::viewWillAppear()
{
    // Asking for the view loads it if needed. This must come first, or changes the model signals
    // from its own viewWillAppear() would find no widgets and be dropped.
    view();
    m_model->viewWillAppear();
}

void SprintViewController::viewDidAppear()
{
    m_model->viewDidAppear();
}

void SprintViewController::viewWillDisappear()
{
    m_model->viewWillDisappear();
}

void SprintViewController::viewDidDisappear()
{
    m_model->viewDidDisappear();
}

void SprintViewController::showModel()
{
    // The field is null until loadView() has run. The button is made in the same method, so this
    // one check covers both.
    if (!m_durationField)
        return;
    // Setting even an equal text would move the cursor to the end, so while the user types in the
    // middle of the number the field is left alone.
    if (m_durationField->text() != m_model->fieldText())
        m_durationField->setText(m_model->fieldText());
    m_durationField->setReadOnly(!m_model->isFieldEditable());
    // The title is more than a caption: toggleTimer() hands it back to the model, so it must be
    // renewed together with the two timer flags.
    m_startStopButton->setTitle(m_model->buttonTitle());
    m_startStopButton->setTimerActive(m_model->timerActive());
    m_startStopButton->setTimerStart(m_model->timerStart());
    // The button's setters only store their values, so the repaint has to be requested.
    m_startStopButton->update();
}

void SprintViewController::reloadData()
{
    if (!m_tableView)
        return;
    const int rows = m_model->numberOfRows();
    // Shrinking the count removes surplus rows with their items. The rows that stay get new items
    // below, and the table deletes the replaced ones.
    m_tableView->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const QVariantMap object = m_model->objectValue(row);
        auto* date = new QTableWidgetItem(QLocale().toString(
            object.value(QStringLiteral("date")).toDateTime().toLocalTime(), QLocale::ShortFormat));
        // Number and units are joined with a space, so 25 and "min" read "25 min". The words
        // column is built the same way, with a colour supplied by the model.
        auto* duration = new QTableWidgetItem(object.value(QStringLiteral("duration")).toString() + u' '
            + object.value(QStringLiteral("units")).toString());
        auto* words = new QTableWidgetItem(object.value(QStringLiteral("wordCount")).toString() + u' '
            + object.value(QStringLiteral("wordCountUnits")).toString());
        words->setForeground(object.value(QStringLiteral("wordCountColor")).value<QColor>());
        m_tableView->setItem(row, 0, date);
        m_tableView->setItem(row, 1, duration);
        m_tableView->setItem(row, 2, words);
    }
}

void SprintViewController::toggleTimer()
{
    // The model is told which title the user saw when clicking, and its answer decides whether the
    // popover closes. Without a parent popover, or once it has been deleted, the timer is still
    // toggled.
    if (m_model->toggleTimer(m_startStopButton->title()) && m_parentPopover)
        m_parentPopover->performClose();
}

void SprintViewController::start()
{
    m_model->start();
}

void SprintViewController::announce()
{
    TwitterHelper::tweet(m_model->announcementText(), QString(), *m_services.defaults, m_services.openURL);
}

void SprintViewController::tweetPreviousResult()
{
    // Without a previous result the click does nothing.
    if (const std::optional<std::pair<int, int>> result = m_model->previousResult())
        TwitterHelper::tweetSuccess(result->first, result->second, *m_services.defaults, m_services.openURL);
}

void SprintViewController::viewAllSprints()
{
    // Calling an empty std::function would throw, so a controller without a report function
    // ignores the click.
    if (m_services.openReport)
        m_services.openReport();
}

} // namespace tw
