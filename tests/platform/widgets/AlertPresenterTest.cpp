/*
 * Checks how an alert maps its button titles to response codes and how a presenter delivers the
 * answer. With an answerer installed, the alert is passed to that function and no window is
 * needed; without one, a message box opens on the given window. In both cases beginSheet() returns
 * an id that counts as open until the answer arrives through the callback or endAlert() closes it.
 */
#include "platform/widgets/AlertPresenter.h"
#include "platform/Error.h"
#include "platform/widgets/Window.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// Shared by the tests below, which rely on the button order: "Quit Now" answers 1000 and "Cancel"
// 1001.
Alert sprintAlert()
{
    Alert alert;
    alert.messageText = u"Dodarizoriz in progress"_s;
    alert.informativeText = u"Quitting now will stop the sprint."_s;
    alert.style = Alert::Style::Critical;
    alert.buttonTitles = { u"Quit Now"_s, u"Cancel"_s };
    return alert;
}

} // namespace

TEST(AlertTest, ButtonsAnswerFromOneThousandInOrder)
{
    const Alert alert = sprintAlert();
    EXPECT_EQ(alert.responseForButton(u"Quit Now"_s), Alert::firstButtonReturn);
    EXPECT_EQ(alert.responseForButton(u"Cancel"_s), 1001);
    // Titles match by exact case, and -1 marks a title the alert does not have.
    EXPECT_EQ(alert.responseForButton(u"cancel"_s), -1);

    // An alert without buttons offers "OK"; one made from an error says its description.
    const Alert fromError
        = Alert::fromError(Error(u"com.fernvaleworks.Tarnwick"_s, -1, u"The build failed."_s));
    EXPECT_EQ(fromError.messageText, u"The build failed."_s);
    EXPECT_EQ(fromError.effectiveButtonTitles(), QStringList { u"OK"_s });
    EXPECT_EQ(fromError.responseForButton(u"OK"_s), 1000);
}

TEST(AlertPresenterTest, AnAnswererSeesEachAlertAndAnswersLaterLikeAUser)
{
    AlertPresenter presenter;
    QList<Alert> seen;
    presenter.setAnswerer([&seen](const Alert& alert) -> std::optional<int> {
        seen.append(alert);
        return alert.responseForButton(u"Cancel"_s);
    });

    std::optional<int> answer;
    const quint64 id
        = presenter.beginSheet(sprintAlert(), nullptr, [&answer](int response) { answer = response; });
    // Never inside the call: the caller's code after beginSheet() runs first, as with a sheet.
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(presenter.isOpen(id));
    ASSERT_TRUE(TestSupport::waitFor([&answer] { return answer.has_value(); }));
    EXPECT_EQ(*answer, 1001);
    EXPECT_FALSE(presenter.isOpen(id));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().messageText, u"Dodarizoriz in progress"_s);
    EXPECT_EQ(seen.first().style, Alert::Style::Critical);
}

TEST(AlertPresenterTest, AnUnansweredAlertStaysOpenUntilItIsEnded)
{
    AlertPresenter presenter;
    // An empty optional means the answerer saw the alert but gives no answer, so it stays open.
    presenter.setAnswerer([](const Alert&) { return std::optional<int>(); });
    QList<int> answers;
    const quint64 id = presenter.beginSheet(
        sprintAlert(), nullptr, [&answers](int response) { answers.append(response); });
    // Gives a deferred answer its chance to arrive, so the checks below do not pass merely because
    // no event had run.
    QApplication::processEvents();
    EXPECT_TRUE(presenter.isOpen(id));
    EXPECT_TRUE(answers.isEmpty());

    presenter.endAlert(id, 7);
    // The id was closed by the call above, so the 8 is ignored and the callback runs once. The 7
    // is passed on as given, although no button has that code.
    presenter.endAlert(id, 8);
    EXPECT_EQ(answers, QList<int> { 7 });
}

TEST(AlertPresenterTest, WithoutAnAnswererTheAlertIsAWindowModalSheetOnTheWindow)
{
    AlertPresenter presenter;
    Window window;
    window.resize(400, 300);
    window.show();

    std::optional<int> answer;
    const quint64 id
        = presenter.beginSheet(sprintAlert(), &window, [&answer](int response) { answer = response; });
    // The box is found as a child of the window, which also shows that it was attached there.
    QMessageBox* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), u"Dodarizoriz in progress"_s);

    QList<QPushButton*> buttons;
    for (QAbstractButton* button : box->buttons())
        buttons.append(qobject_cast<QPushButton*>(button));
    ASSERT_EQ(buttons.size(), 2);
    // The titles show with their Alt-letters.
    QPushButton* cancel = buttons[0]->text() == u"&Cancel"_s ? buttons[0] : buttons[1];
    EXPECT_EQ(box->escapeButton(), cancel);
    EXPECT_EQ(box->defaultButton()->text(), u"&Quit Now"_s);

    QTest::mouseClick(cancel, Qt::LeftButton);
    // No waiting is needed here: a real click delivers the answer before mouseClick() returns.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, 1001);
    EXPECT_FALSE(presenter.isOpen(id));
    // The box itself may go a little later than the answer, hence the wait.
    EXPECT_TRUE(TestSupport::waitFor([&window] { return window.findChild<QMessageBox*>() == nullptr; }));
}
