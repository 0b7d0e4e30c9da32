#pragma once

#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "ui/TWPopover.h"
#include "ui/TemplateButton.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/MainTabViewController.h"
#include "window/TemplatesViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace tw {

// A screenplay of `scenes` short scenes, long enough for several pages, with spaces and line ends
// to show as invisibles.
inline QByteArray lighthouseScreenplay(int scenes)
{
    QByteArray text = "INT. LIGHTHOUSE - NIGHT\n\n";
    for (int scene = 1; scene <= scenes; ++scene) {
        text += "Rain against the glass. MARA climbs the steps, counting each one as the wind howls.\n\n"
                "MARA\nIs anyone up here? The lamp went dark again tonight.\n\n"
                "TOMAS\nOnly me.\n\nEXT. HARBOUR - NIGHT\n\n";
    }
    return text;
}

// A stylesheet chosen is remembered for new documents; the tests after one that chooses start
// without its choices.
struct ForgetStylesheetChoices {
    ~ForgetStylesheetChoices()
    {
        for (const QString& key : { Global::UserDefaults::activeFileType(),
                 Global::UserDefaults::activeStylesheet(), Global::UserDefaults::lastUsedDocumentMode() })
            UserDefaults::standard().removeObject(key);
    }
};

// A document shown in its real document window, with the editor's text view.
struct ShownDocument {
    QPointer<Document> document;
    QPointer<MainWindowController> controller;
    QPointer<Window> window;
    QPointer<MainSplitViewController> split;
    QPointer<EditorViewController> editor;
    QPointer<TWTextView> view;

    QString text() const { return view && view->engine() ? view->engine()->string() : QString(); }
    MainContainerViewController* container() const { return split ? split->mainContainer() : nullptr; }
    MainMenuController* menus() const { return controller ? controller->menuController() : nullptr; }
    MainTabViewController* tabs() const
    {
        return container() ? qobject_cast<MainTabViewController*>(container()->tabViewController()) : nullptr;
    }

    // Opens the file at `path` as main() opens the files it is given, in a window of its own.
    static ShownDocument open(AppDelegate& delegate, const QString& path)
    {
        const QList<DocumentBase*> opened = delegate.openFiles({ path }, true);
        EXPECT_EQ(opened.size(), 1);
        return of(opened.value(0));
    }

    // Waits until the window shows and its editor appeared. Each part is set as far as it was
    // found; a test asserts on `view` to know that all of them were.
    static ShownDocument of(DocumentBase* opened)
    {
        ShownDocument shown;
        shown.document = qobject_cast<Document*>(opened);
        if (!shown.document || shown.document->windowControllers().isEmpty())
            return shown;
        shown.controller = qobject_cast<MainWindowController*>(shown.document->windowControllers().first());
        if (!shown.controller)
            return shown;
        shown.window = shown.controller->windowIfLoaded();
        shown.split = qobject_cast<MainSplitViewController*>(shown.controller->contentViewController());
        EXPECT_TRUE(TestSupport::waitFor([&] { return shown.window && shown.window->isVisible(); }));
        shown.editor = shown.container() ? shown.container()->findChild<EditorViewController*>() : nullptr;
        EXPECT_TRUE(shown.editor);
        if (!shown.editor)
            return shown;
        EXPECT_TRUE(TestSupport::waitFor([&] { return shown.editor && shown.editor->isViewAppeared(); }));
        shown.view = shown.editor ? shown.editor->textView() : nullptr;
        return shown;
    }

    // Types `text` at the end of the editor's text, as the user would.
    void typeAtEnd(const QString& text) const
    {
        ASSERT_TRUE(view);
        window->activateWindow();
        EXPECT_TRUE(TestSupport::waitFor([this] { return QApplication::activeWindow() == window; }));
        view->setFocus();
        QTextCursor cursor = view->textCursor();
        cursor.movePosition(QTextCursor::End);
        view->setTextCursor(cursor);
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(view, Qt::Key_Return);
            QTest::keyClicks(view, lines.at(i));
        }
        // A completion list may have opened; Escape leaves the text alone.
        QTest::keyClick(view, Qt::Key_Escape);
    }

    // Chooses the stylesheet `title` as the user does: a click on the toolbar's stylesheet label
    // of `container` (a document window's, or a folder window pane's) opens the popover, and a
    // click on the stylesheet's row chooses it; the popover is closed again.
    static void chooseStylesheet(MainContainerViewController* container, const QString& title)
    {
        ASSERT_TRUE(container);
        TemplateButton* label = container->formatButton();
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(label->width() - 10, label->height() / 2));
        ASSERT_TRUE(TestSupport::waitFor(
            [&] { return container->templatePopover() && container->templatePopover()->isShown(); }));
        auto* chooser
            = qobject_cast<TemplatesViewController*>(container->templatePopover()->contentViewController());
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(TestSupport::waitFor([&] { return chooser->isViewAppeared(); }));
        QWidget* row = nullptr;
        for (const TemplatesViewController::Row& candidate : chooser->rows()) {
            if (candidate.item && candidate.item->title() == title)
                row = candidate.view;
        }
        ASSERT_TRUE(row) << title.toStdString();
        chooser->outlineView()->ensureWidgetVisible(row);
        QApplication::processEvents();
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QApplication::processEvents();
        container->templatePopover()->performClose();
        QApplication::processEvents();
    }
    void chooseStylesheet(const QString& title) const
    {
        chooseStylesheet(container(), title);
        EXPECT_EQ(document ? document->stylesheetName() : QString(), title);
    }

    // Ends the application as `road` says: "quit" presses Ctrl+Q where the keyboard is, "close"
    // closes this window (the last one), and anything else is the number of a signal the process
    // sends itself.
    void endApplicationBy(const QString& road) const
    {
        if (road == u"quit") {
            QWidget* receiver
                = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            QTest::keyClick(receiver ? receiver : view.data(), Qt::Key_Q, Qt::ControlModifier);
        } else if (road == u"close") {
            window->performClose();
        } else {
            ::kill(::getpid(), road.toInt());
        }
    }

    // The window's menu item, validated as the menu bar validates it before showing.
    QAction* menuItem(const QString& title) const
    {
        MainMenuController* bar = menus();
        if (!bar)
            return nullptr;
        bar->validateMenuItems();
        return bar->itemTitled(title);
    }

    // Chooses the window's menu item as a click would; fails the test and returns false when
    // there is no such item or it is disabled.
    bool choose(const QString& title) const
    {
        QAction* item = menuItem(title);
        EXPECT_TRUE(item && item->isEnabled()) << title.toStdString();
        if (!item || !item->isEnabled())
            return false;
        item->trigger();
        return true;
    }
};

} // namespace tw
