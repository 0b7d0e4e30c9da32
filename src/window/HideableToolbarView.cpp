/*
 * Joins the toolbar's hiding rules to a real widget: pointer enter and leave go to the model,
 * which acts through hooks that read the opacity, run a fade or tell the delegate. A new fade
 * replaces a running one and starts from the opacity reached so far.
 */
#include "window/HideableToolbarView.h"

#include "window/HideableToolbarDelegate.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace tw {

namespace {

double s_animationDurationScale = 1.0;

} // namespace

HideableToolbarView::HideableToolbarView(QWidget* parent)
    : ToolbarView(parent)
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    setAttribute(Qt::WA_Hover);
    HideableToolbarModel::Hooks hooks;
    hooks.alpha = [this] { return alphaValue(); };
    hooks.fade = [this](double target, double seconds, std::function<void()> done) {
        fade(target, seconds, std::move(done));
    };
    hooks.didHide = [this] {
        if (m_delegate)
            m_delegate->viewDidHide();
    };
    hooks.didShow = [this] {
        if (m_delegate)
            m_delegate->viewDidShow();
    };
    m_model = std::make_unique<HideableToolbarModel>(m_timers, std::move(hooks));
}

HideableToolbarView::~HideableToolbarView()
{
    if (m_animation)
        m_animation->stop();
    // The model goes while the view is still whole, since its hooks reach into the view and it was
    // given m_timers.
    m_model.reset();
}

double HideableToolbarView::alphaValue() const
{
    return m_opacity->opacity();
}

double HideableToolbarView::animationDurationScale()
{
    return s_animationDurationScale;
}

void HideableToolbarView::setAnimationDurationScale(double scale)
{
    s_animationDurationScale = std::max(0.0, scale);
}

void HideableToolbarView::fade(double target, double seconds, std::function<void()> done)
{
    if (m_animation)
        m_animation->stop();
    // 0.2 s at scale 1 gives 200 ms. What truncates to 0 is applied at once, and done then runs
    // before fade() returns.
    const int milliseconds = static_cast<int>(seconds * 1000 * s_animationDurationScale);
    if (milliseconds <= 0) {
        m_opacity->setOpacity(target);
        if (done)
            done();
        return;
    }
    auto* animation = new QPropertyAnimation(m_opacity, "opacity", this);
    animation->setDuration(milliseconds);
    animation->setEndValue(target);
    // An animation stopped before its end does not send finished, so the done of a fade cut short
    // by another is not called.
    connect(animation, &QPropertyAnimation::finished, this, [done = std::move(done)] {
        if (done)
            done();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void HideableToolbarView::enterEvent(QEnterEvent* event)
{
    ToolbarView::enterEvent(event);
    m_model->mouseEntered();
}

void HideableToolbarView::leaveEvent(QEvent* event)
{
    ToolbarView::leaveEvent(event);
    m_model->mouseExited();
}

} // namespace tw
