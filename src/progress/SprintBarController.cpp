/*
 * Links a sprint timer to the bar in the toolbar slot, with a SprintBarModel making the decisions
 * between them. Timer changes enter the model as ticks once bind() has run. The model's barChanged
 * signal comes back into showBar(), which copies its state to the bar, and its width requests come
 * back through animateWidth(). Clicks on the bar are passed to the model too. Slot and bar are
 * always given the same width, and one animation at a time is tracked together with the callback
 * it owes the model.
 */
#include "progress/SprintBarController.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UserDefaults.h"
#include "progress/SprintBar.h"
#include "progress/model/SprintTimer.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVariantAnimation>

#include <cmath>

namespace tw {

namespace {

// One value for all controllers in the process. It is read when a width change begins, so an
// animation already running keeps its duration.
double animationDurationScale = 1.0;

} // namespace

// A null timer or defaults falls back to the shared object. Both are kept as references, so
// objects passed in must outlive the controller.
SprintBarController::SprintBarController(
    QWidget* slot, SprintTimer* timer, UserDefaults* defaults, TimerScheduler* scheduler, QObject* parent)
    : QObject(parent)
    , m_slot(slot)
    , m_timer(timer ? *timer : SprintTimer::sharedTimer())
    , m_defaults(defaults ? *defaults : UserDefaults::standard())
    , m_scheduler(scheduler)
{
    m_model = std::make_unique<SprintBarModel>(m_timer, *m_scheduler);
    m_model->setPostComposer(&m_defaults, {});
    // The text is read when the model asks for it, so a document set or edited later needs no
    // extra notice. Without a document or its storage the answer is nullopt, which differs from an
    // empty text.
    m_model->setDocumentText([this]() -> std::optional<QString> {
        if (!m_document || !m_document->textStorage())
            return std::nullopt;
        return m_document->textStorage()->string();
    });
    m_model->setWidthAnimation([this](double width, double seconds, std::function<void()> finished) {
        animateWidth(width, seconds, std::move(finished));
    });
    connect(m_model.get(), &SprintBarModel::barChanged, this, &SprintBarController::showBar);

    m_bar = new SprintBar(slot);
    // The slot's widget tree owns the bar and may delete it first. The guard then turns null,
    // while the raw pointer would dangle.
    m_barGuard = m_bar;
    m_bar->setObjectName(QStringLiteral("sprintBar"));
    m_bar->setTextColor(Qt::white);
    m_bar->setAction([this] { sprintBarClicked(); });
    if (slot) {
        auto* layout = new QHBoxLayout(slot);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_bar);
    }
    // The starting width is set directly, without animation or callback, and the model's state is
    // copied once by hand because no barChanged has been received yet.
    setWidth(SprintBar::InactiveWidth);
    showBar();
}

SprintBarController::~SprintBarController()
{
    unbind();
    // The callback still waiting in m_animationFinished is not run here: stopping early emits no
    // finished(), and the model is about to go as well.
    if (m_animation)
        m_animation->stop();
    // The bar belongs to the slot and may outlive this controller by a moment.
    if (m_barGuard)
        m_bar->setAction({});
}

void SprintBarController::setAnimationDurationScale(double scale)
{
    animationDurationScale = std::max(0.0, scale);
}

void SprintBarController::setDocument(Document* document)
{
    m_document = document;
}

void SprintBarController::setColors(const QColor& active, const QColor& inactive)
{
    m_bar->setActiveColor(active);
    m_bar->setInactiveColor(inactive);
    m_bar->setTextColor(Qt::white);
    m_bar->update();
}

void SprintBarController::setOpenURL(std::function<void(const QUrl&)> open)
{
    m_model->setPostComposer(&m_defaults, std::move(open));
}

void SprintBarController::setOpenSprintPopover(std::function<void()> open)
{
    m_model->setOpenSprintPopover(std::move(open));
}

void SprintBarController::bind()
{
    // Dropping the old connection first keeps repeated calls from stacking up, which would tick
    // the model several times for one change.
    unbind();
    m_binding = connect(&m_timer, &SprintTimer::elapsedTimeChanged, m_model.get(), &SprintBarModel::tick);
    m_model->tick(m_timer.elapsedTime());
}

void SprintBarController::unbind()
{
    // Disconnecting an empty connection does nothing, so this may run without an earlier bind(),
    // as the destructor may do.
    QObject::disconnect(m_binding);
    m_binding = {};
}

void SprintBarController::windowWillClose()
{
    m_model->windowWillClose();
}

void SprintBarController::sprintBarClicked()
{
    m_model->barClicked();
}

void SprintBarController::closeSprintBar()
{
    m_model->closeSprintBar();
}

void SprintBarController::tweetSuccess()
{
    m_model->tweetSuccess();
}

void SprintBarController::setupTimerForSprintClose(double seconds)
{
    m_model->setupTimerForSprintClose(seconds);
}

void SprintBarController::showBar()
{
    const SprintBarModel::Bar& state = m_model->bar();
    if (m_bar->active() != state.active)
        m_bar->setActive(state.active);
    m_bar->setIsActive(state.isActive);
    m_bar->setShowCompleted(state.showCompleted);
    m_bar->setTimeVisible(state.timeVisible);
    m_bar->setTimeCompleted(state.timeCompleted);
    m_bar->setIconCycle(state.iconCycle);
    m_bar->setPercentComplete(state.percentComplete);
    m_bar->update();
}

void SprintBarController::setWidth(int width)
{
    if (m_slot)
        m_slot->setFixedWidth(width);
    m_bar->setFixedWidth(width);
}

void SprintBarController::animateWidth(double width, double seconds, std::function<void()> finished)
{
    if (m_animation) {
        // A change that is cut short still counts as finished, so the model's state after it
        // (the message shown, the popover as the click's action) is never left out.
        m_animation->stop();
        // An early stop() does not emit finished(), so the callback has to be run here. It is
        // moved out and cleared before the call, so that a callback asking for another width
        // change cannot cause itself to run twice.
        std::function<void()> interrupted = std::move(m_animationFinished);
        m_animationFinished = {};
        if (interrupted)
            interrupted();
    }
    const int target = static_cast<int>(std::lround(width));
    // Seconds become milliseconds and are then scaled: 0.25 s gives 250 at scale 1, 500 at scale 2
    // and 0 at scale 0, which takes the immediate path below.
    const int duration = static_cast<int>(std::lround(seconds * 1000 * animationDurationScale));
    if (duration <= 0) {
        setWidth(target);
        finished();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    // Starting from the present width lets a change that replaces an unfinished one continue
    // without a jump.
    animation->setStartValue(m_bar->width());
    animation->setEndValue(target);
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setWidth(value.toInt()); });
    connect(animation, &QVariantAnimation::finished, this, [this, target] {
        setWidth(target);
        std::function<void()> done = std::move(m_animationFinished);
        m_animationFinished = {};
        if (done)
            done();
    });
    m_animation = animation;
    // Stored before start(), so the finished handler above finds it. DeleteWhenStopped frees the
    // animation later, and the QPointer in m_animation turns null then.
    m_animationFinished = std::move(finished);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tw
