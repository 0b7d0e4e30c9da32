#include "window/model/HideableToolbarModel.h"

#include "support/ManualTimerScheduler.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tw;

namespace {

// A toolbar whose fades run on the manual clock: the alpha jumps to the target when the fade's
// time is up (halfway it is in between), and the delegate's calls are logged in order.
class HideableToolbarModelTest : public ::testing::Test {
protected:
    HideableToolbarModelTest()
    {
        HideableToolbarModel::Hooks hooks;
        hooks.alpha = [this] { return m_alpha; };
        hooks.fade = [this](double target, double seconds, std::function<void()> done) {
            m_log.append(target == 0 ? QStringLiteral("fade out") : QStringLiteral("fade in"));
            m_alpha = 0.5;
            m_timers.schedule(seconds, [this, target, done] {
                m_alpha = target;
                done();
            });
        };
        hooks.didHide = [this] { m_log.append(QStringLiteral("didHide")); };
        hooks.didShow = [this] { m_log.append(QStringLiteral("didShow")); };
        m_model = std::make_unique<HideableToolbarModel>(m_timers, hooks);
    }

    ManualTimerScheduler m_timers;
    double m_alpha = 1.0;
    QStringList m_log;
    std::unique_ptr<HideableToolbarModel> m_model;
};

TEST_F(HideableToolbarModelTest, AllowingHidingHidesOneSecondLaterEvenUnderThePointer)
{
    m_model->mouseEntered();
    m_timers.advance(0.2);
    m_model->setAllowHiding(true);
    EXPECT_FALSE(m_model->suppressHiding());
    m_timers.advance(0.99);
    EXPECT_TRUE(m_log.isEmpty());
    m_timers.advance(0.01);
    // The delegate hears of the hide before the fade starts.
    EXPECT_EQ(m_log, QStringList({ QStringLiteral("didHide"), QStringLiteral("fade out") }));
    m_timers.advance(0.2);
    EXPECT_EQ(m_alpha, 0.0);
}

TEST_F(HideableToolbarModelTest, HidingNeedsPermissionAndAFullyShownToolbar)
{
    m_model->hideView();
    EXPECT_TRUE(m_log.isEmpty()) << "not allowed";
    m_model->setAllowHiding(true);
    m_alpha = 0.4; // a fade in progress
    m_model->hideView();
    EXPECT_TRUE(m_log.isEmpty());
    m_alpha = 1.0 - 1e-9; // rounding still counts as shown
    m_model->hideView();
    EXPECT_EQ(m_log.size(), 2);
    // The pending auto-hide went with the explicit one.
    EXPECT_FALSE(m_model->hasPendingAutoHide());
}

TEST_F(HideableToolbarModelTest, HoverShowsAfterTheDelayAndTellsTheDelegateWhenTheFadeEnds)
{
    m_model->setAllowHiding(true);
    m_timers.advance(1.2);
    ASSERT_EQ(m_alpha, 0.0);
    m_log.clear();

    m_model->mouseEntered();
    m_timers.advance(0.09);
    EXPECT_TRUE(m_log.isEmpty());
    m_timers.advance(0.01);
    EXPECT_EQ(m_log, QStringList({ QStringLiteral("fade in") }));
    m_timers.advance(0.2);
    EXPECT_EQ(m_log, QStringList({ QStringLiteral("fade in"), QStringLiteral("didShow") }));
    EXPECT_EQ(m_alpha, 1.0);

    // While the pointer stays, typing does not hide it.
    m_model->hideView();
    EXPECT_EQ(m_log.size(), 2);

    // Leaving hides it again 0.1 s later; leaving and coming back in time cancels that.
    m_model->mouseExited();
    m_model->mouseEntered();
    m_timers.advance(0.5);
    EXPECT_EQ(m_alpha, 1.0);
    m_model->mouseExited();
    m_timers.advance(0.1);
    EXPECT_EQ(m_log.mid(2), QStringList({ QStringLiteral("didHide"), QStringLiteral("fade out") }));
}

TEST_F(HideableToolbarModelTest, LeavingDoesNotHideWhileHidingIsOff)
{
    m_model->mouseEntered();
    m_model->mouseExited();
    m_timers.advance(1);
    EXPECT_TRUE(m_log.isEmpty());
    EXPECT_EQ(m_alpha, 1.0);
}

TEST_F(HideableToolbarModelTest, ForbiddingHidingBringsAHiddenToolbarBack)
{
    m_model->setAllowHiding(true);
    m_timers.advance(1.2);
    m_log.clear();
    m_model->setAllowHiding(false);
    EXPECT_TRUE(m_model->suppressHiding());
    m_timers.advance(0.2);
    EXPECT_EQ(m_log, QStringList({ QStringLiteral("fade in"), QStringLiteral("didShow") }));

    // Forbidding it while shown changes nothing visible, and cancels a pending auto-hide.
    m_log.clear();
    m_model->setAllowHiding(true);
    m_model->setAllowHiding(false);
    m_timers.advance(2);
    EXPECT_TRUE(m_log.isEmpty());
}

TEST_F(HideableToolbarModelTest, TimersThatOutliveTheModelDoNothing)
{
    m_model->mouseEntered();
    m_model->mouseEntered(); // the first show is replaced without a cancel and still pending
    m_model.reset();
    m_timers.advance(1);
    EXPECT_TRUE(m_log.isEmpty());
}

} // namespace
