#include "ui/model/ThemeFixture.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "ui/TarnwickViewController.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePickerModel.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

using namespace tw;
using namespace ThemeTesting;

namespace {

// A themed controller that counts its colour updates and places its children's views.
class Probe : public TarnwickViewController {
public:
    int updates = 0;

    void updateColors() override
    {
        TarnwickViewController::updateColors();
        ++updates;
    }

protected:
    void loadView() override
    {
        auto* view = new QWidget;
        new QVBoxLayout(view);
        view->resize(200, 200);
        setView(view);
    }
    void childViewControllerAdded(ViewController* child) override
    {
        view()->layout()->addWidget(child->view());
    }
};

// One document's window: a themed root with a showing child and a child on a hidden tab.
struct DocumentWindow {
    explicit DocumentWindow(Document& document)
    {
        root = new Probe;
        shown = new Probe;
        tab = new Probe;
        for (Probe* probe : { root, shown, tab })
            probe->setRepresentedObject(&document);
        // Views load before they are in a window, so each hears every window's close.
        root->view();
        root->addChildViewController(shown);
        root->addChildViewController(tab);
        controller.setContentViewController(root);
        controller.showWindow();
    }
    QList<int> updates() const { return { root->updates, shown->updates, tab->updates }; }

    WindowController controller;
    Probe* root;
    Probe* shown;
    Probe* tab;
};

void postThemeChange(const QVariantMap& userInfo)
{
    NotificationCenter::defaultCenter().post(NotificationName::documentThemeDidChange(), nullptr, userInfo);
}

QVariantMap naming(const Document& document)
{
    return { { QStringLiteral("documentIdentifier"), document.identifier() } };
}

class ThemePropagationTest : public ThemeFolders { };

} // namespace

TEST_F(ThemePropagationTest, AThemeChangeRepaintsOnlyTheShowingControllersOfItsDocument)
{
    shipTheme(QStringLiteral("classic.theme"), themeJson(QStringLiteral("Classic")));
    shipTheme(QStringLiteral("night.theme"), themeJson(QStringLiteral("Night"), QStringLiteral("dark")));
    const std::unique_ptr<Document> first = Document::make();
    const std::unique_ptr<Document> second = Document::make();
    DocumentWindow one(*first);
    DocumentWindow two(*second);
    ASSERT_EQ(one.updates(), QList<int>({ 1, 1, 1 }));
    ASSERT_EQ(two.updates(), QList<int>({ 1, 1, 1 }));
    EXPECT_EQ(one.shown->theme(), ThemeController::forDocument(*first)->currentTheme());
    EXPECT_NE(one.shown->theme(), two.shown->theme());

    one.tab->view()->hide();
    ThemePickerModel picker;
    picker.reload();
    // rows() is a fresh list on every call: both ends must come from one.
    const QList<std::shared_ptr<OutlineItem>> rows = picker.rows();
    const auto night = std::find_if(
        rows.cbegin(), rows.cend(), [](const auto& item) { return item->title() == u"Night"; });
    ASSERT_NE(night, rows.cend());
    ASSERT_TRUE(picker.select(**night, first.get(), one.controller.window()));
    EXPECT_EQ(one.updates(), QList<int>({ 2, 2, 1 }));
    EXPECT_EQ(two.updates(), QList<int>({ 1, 1, 1 }));
    EXPECT_EQ(one.shown->theme()->name(), u"Night");
    EXPECT_EQ(two.shown->theme()->name(), u"Classic");

    // The hidden controller catches up when shown again, with the document's own theme object.
    one.tab->view()->show();
    EXPECT_EQ(one.tab->updates, 2);
    EXPECT_EQ(one.tab->theme(), ThemeController::forDocument(*first)->currentTheme());
    EXPECT_EQ(one.tab->theme()->mode(), ThemeDisplayMode::dark);

    // Notifications that name no document, or not as text, repaint nothing.
    postThemeChange({});
    postThemeChange({ { QStringLiteral("documentIdentifier"), 42 } });
    postThemeChange({ { QStringLiteral("documentIdentifier"), first->identifier().toUpper() + u'x' } });
    EXPECT_EQ(one.updates(), QList<int>({ 2, 2, 2 }));
    EXPECT_EQ(two.updates(), QList<int>({ 1, 1, 1 }));
}

TEST_F(ThemePropagationTest, ClosingOneWindowLeavesTheOtherDocumentWorking)
{
    const std::unique_ptr<Document> first = Document::make();
    const std::unique_ptr<Document> second = Document::make();
    DocumentWindow one(*first);
    DocumentWindow two(*second);

    one.controller.close();
    for (Probe* probe : { one.root, one.shown, one.tab }) {
        EXPECT_EQ(probe->representedObject(), nullptr);
        EXPECT_EQ(probe->windowObserver(), 0u);
    }
    for (Probe* probe : { two.root, two.shown, two.tab })
        EXPECT_EQ(probe->document(), second.get());

    // The closed window's controllers have let go of their document and repaint nothing more,
    // even when shown again.
    one.controller.showWindow();
    const QList<int> afterClose = one.updates();
    postThemeChange(naming(*first));
    EXPECT_EQ(one.updates(), afterClose);

    postThemeChange(naming(*second));
    EXPECT_EQ(two.updates(), QList<int>({ 2, 2, 2 }));

    // A controller freed while registered is simply gone from the road.
    QPointer<Probe> freed = two.shown;
    delete two.shown;
    ASSERT_TRUE(freed.isNull());
    postThemeChange(naming(*second));
    EXPECT_EQ(two.root->updates, 3);
    EXPECT_EQ(two.tab->updates, 3);
}
