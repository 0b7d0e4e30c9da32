/*
 * Connects the guide's model to widgets. The model calls back for three things: the address of a
 * clip, the building of a page, and a player for that page. Buttons and dots pass the user's step
 * to the model, and showDotStates() then copies the model's states into the dots. loadView() has
 * to run before a page can be loaded, because loadPage() does nothing without the page area.
 */
#include "app/guide/GettingStartedViewController.h"

#include "app/ApplicationResources.h"
#include "app/guide/ClipPipeline.h"
#include "app/guide/ClipStillPlayer.h"
#include "app/guide/GettingStartedLine.h"
#include "app/guide/GettingStartedPages.h"
#include "app/guide/MediaSupport.h"
#include "app/guide/ProgressDot.h"
#include "app/guide/QtClipPlayer.h"
#include "platform/widgets/Window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw {

GettingStartedViewController::GettingStartedViewController(
    UserDefaults& defaults, TimerScheduler* timers, QObject* parent)
    : ViewController(parent)
    , m_timers(timers)
{
    m_model = std::make_unique<GettingStartedModel>(defaults, *m_timers);
    m_model->setClipLocator(&GettingStartedViewController::clipURL);
    m_model->setPageLoader([this](int index) { loadPage(index); });
    // The order of the checks matters: a page without a container gets no player, a factory set
    // from outside comes before the built-in choice, and the pipeline is made only once the media
    // backend is known to decode the clips. The factory is looked up at each call, so
    // setPlayerFactory() affects the players made after it.
    m_model->setPlayerFactory([this]() -> std::unique_ptr<ClipPlayer> {
        if (!m_videoContainer)
            return nullptr;
        if (m_playerFactory)
            return m_playerFactory(m_videoContainer);
        if (!MediaSupport::canPlayClips())
            return std::make_unique<ClipStillPlayer>(m_videoContainer);
        if (!m_clips)
            m_clips = std::make_unique<ClipPipeline>();
        return std::make_unique<QtClipPlayer>(m_videoContainer, *m_clips);
    });
}

GettingStartedViewController::~GettingStartedViewController()
{
    // The model's player may hold widgets of the page; it goes first, the window's clip pipeline
    // after it.
    m_model.reset();
    m_clips.reset();
}

void GettingStartedViewController::setPlayerFactory(
    std::function<std::unique_ptr<ClipPlayer>(QWidget* container)> factory)
{
    m_playerFactory = std::move(factory);
}

QUrl GettingStartedViewController::clipURL(const QString& clipName)
{
    ApplicationResources::load();
    const QString path = QStringLiteral(":/guide/") + clipName;
    // The check uses the ":/guide/" form, which QFile understands, and the result the "qrc:" form,
    // which a URL needs. A name with a slash is refused, so a clip comes only from the guide
    // folder itself.
    if (clipName.isEmpty() || clipName.contains(u'/') || !QFile::exists(path))
        return QUrl();
    return QUrl(QStringLiteral("qrc:/guide/") + clipName);
}

void GettingStartedViewController::loadView()
{
    auto* view = new QWidget;
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QColor(38, 42, 51));
    palette.setColor(QPalette::WindowText, Qt::white);
    view->setPalette(palette);

    auto* row = new QHBoxLayout(view);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(24, 28, 12, 28);
    for (int index = 0; index < GettingStartedModel::pageCount; ++index) {
        // A line goes before each dot but the first, so ten dots have nine lines. The dots have a
        // fixed height, and the stretch of 1 gives the spare height to the lines.
        if (index > 0) {
            auto* lineRow = new QHBoxLayout;
            // The line stands under the dot's centre.
            lineRow->setContentsMargins(12, 2, 0, 2);
            lineRow->addWidget(new GettingStartedLine);
            lineRow->addStretch(1);
            column->addLayout(lineRow, 1);
        }
        auto* dot = new ProgressDot;
        dot->setText(GettingStartedPages::title(index));
        // jumpToPage() reads this index back from the clicked dot, so it must be the page's index
        // in the model.
        dot->setProgressIndex(index);
        dot->setFixedHeight(24);
        connect(dot, &ProgressDot::clicked, this, &GettingStartedViewController::jumpToPage);
        m_dots.append(dot);
        column->addWidget(dot);
    }
    row->addLayout(column);

    auto* right = new QVBoxLayout;
    m_mainView = new QWidget;
    m_mainView->setObjectName(QStringLiteral("mainView"));
    m_mainView->setLayout(new QVBoxLayout);
    m_mainView->layout()->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_mainView, 1);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("Close"));
    auto* previous = new QPushButton(QStringLiteral("Previous"));
    auto* next = new QPushButton(QStringLiteral("Next"));
    close->setObjectName(QStringLiteral("close"));
    previous->setObjectName(QStringLiteral("previous"));
    next->setObjectName(QStringLiteral("next"));
    next->setDefault(true);
    connect(close, &QPushButton::clicked, this, &GettingStartedViewController::closeWindow);
    connect(previous, &QPushButton::clicked, this, &GettingStartedViewController::previousScreen);
    connect(next, &QPushButton::clicked, this, &GettingStartedViewController::nextScreen);
    buttons->addWidget(close);
    buttons->addStretch(1);
    buttons->addWidget(previous);
    buttons->addWidget(next);
    right->addLayout(buttons);
    row->addLayout(right, 1);
    // One size for every page: a page's own content (a longer text, a clip) never resizes the
    // window as the user steps through.
    view->setFixedSize(1000, 640);
    setView(view);
}

void GettingStartedViewController::viewDidLoad()
{
    m_model->viewDidLoad();
}

void GettingStartedViewController::viewWillAppear()
{
    m_model->viewWillAppear();
    // The states are read after the model has had its turn, so the dots show the page it settled
    // on.
    showDotStates();
}

void GettingStartedViewController::viewDidAppear()
{
    m_model->resumeClip();
}

void GettingStartedViewController::viewDidDisappear()
{
    // A closed or hidden guide plays nothing.
    m_model->suspendClip();
}

void GettingStartedViewController::nextScreen()
{
    m_model->nextScreen();
    showDotStates();
}

void GettingStartedViewController::previousScreen()
{
    m_model->previousScreen();
    showDotStates();
}

void GettingStartedViewController::jumpToPage(ProgressDot* sender)
{
    if (!sender)
        return;
    m_model->jumpToPage(sender->progressIndex());
    showDotStates();
}

void GettingStartedViewController::closeWindow()
{
    if (Window* shown = window())
        shown->performClose();
}

void GettingStartedViewController::loadPage(int index)
{
    if (!m_mainView)
        return;
    // The model has stopped and dropped the leaving page's player before it asks for a page.
    delete m_page.data();
    // Deleting the old page also deleted its clip container, which cleared the guarded
    // m_videoContainer. build() now sets it again, or leaves it null for a page without a clip,
    // and the player factory relies on that.
    m_page = new QWidget;
    m_videoContainer = GettingStartedPages::build(index, m_page);
    m_mainView->layout()->addWidget(m_page);
}

void GettingStartedViewController::showDotStates()
{
    // The dots were appended in page order, so a position in the list is also the page index.
    for (int index = 0; index < m_dots.size(); ++index)
        m_dots[index]->setState(m_model->dotState(index));
}

} // namespace tw
