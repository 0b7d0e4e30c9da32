/*
 * Drives the real page setup dialog from outside, as a user would. Each case starts the panel,
 * waits until its dialog is visible among the application's top-level widgets, inspects the
 * controls, then accepts or rejects it. The result comes back through the callback, so the test
 * pumps events until that has run before it looks at the settings.
 */
#include "platform/widgets/PageSetupPanel.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPageSetupDialog>
#include <QPointer>

#include <optional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// Null until such a dialog is visible, which lets waitFor poll it as its condition.
QPageSetupDialog* shownPageSetupDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QPageSetupDialog*>(widget);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// The system's dialog itself, with no runner: it opens on the settings given, offers every
// standard paper but neither orientation nor margins, and answers with the paper chosen, upright
// and without margins; Cancel answers none.
TEST(PageSetupPanelTest, TheDialogOffersThePapersAndAnswersThePaperChosen)
{
    const struct {
        const char* name;
        std::function<void(QPageSetupDialog&)> choose;
        std::optional<QSize> answer; // in whole points; none: cancelled
    } cases[] = {
        { "a standard paper",
            [](QPageSetupDialog& dialog) {
                auto* papers = dialog.findChild<QComboBox*>(u"pageSizeCombo"_s);
                // A fatal assertion returns from this lambda alone; the dialog then stays open and
                // the wait for an answer below fails.
                ASSERT_TRUE(papers);
                papers->setCurrentIndex(papers->findText(u"A4"_s));
                dialog.accept();
            },
            QSize(595, 842) },
        { "cancelled", [](QPageSetupDialog& dialog) { dialog.reject(); }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept apart from chosen, since a cancelled dialog also answers, with no settings.
        bool answered = false;
        std::optional<PrintInfo> chosen;
        PageSetupPanel::begin(
            PrintInfo::forPaper(QPageSize::Letter), nullptr, [&](const std::optional<PrintInfo>& settings) {
                answered = true;
                chosen = settings;
            });
        ASSERT_TRUE(TestSupport::waitFor([] { return shownPageSetupDialog() != nullptr; }));
        // Guarded because the dialog may be deleted once it closes; the check after the answer
        // accepts either a deleted or a hidden one.
        QPointer<QPageSetupDialog> dialog = shownPageSetupDialog();
        auto* papers = dialog->findChild<QComboBox*>(u"pageSizeCombo"_s);
        ASSERT_TRUE(papers);
        EXPECT_EQ(papers->currentText(), QPageSize::name(QPageSize::Letter));
        EXPECT_GE(papers->findText(u"A4"_s), 0);
        EXPECT_GE(papers->findText(u"Legal"_s), 0);
        for (const QString& offered : { u"portrait"_s, u"landscape"_s, u"topMargin"_s })
            EXPECT_FALSE(dialog->findChild<QWidget*>(offered)->isVisibleTo(dialog)) << offered.toStdString();
        c.choose(*dialog);
        ASSERT_TRUE(TestSupport::waitFor([&] { return answered; }));
        EXPECT_TRUE(!dialog || !dialog->isVisible());
        if (!c.answer) {
            EXPECT_FALSE(chosen);
            continue;
        }
        ASSERT_TRUE(chosen);
        // A4 is 210 by 297 mm, or 595.28 by 841.89 points at 72 to the inch, which toSize rounds
        // to 595 by 842.
        EXPECT_EQ(chosen->paperSize().toSize(), *c.answer);
        EXPECT_EQ(chosen->pageLayout().orientation(), QPageLayout::Portrait);
        EXPECT_TRUE(chosen->pageLayout().margins().isNull());
    }
}
