/*
 * Prepares the scenes, the default settings and an unanimated toolbar, then opens as many document
 * windows as a test asks for. openWindow() gives the controller its document before it shows the
 * window and waits until the container has appeared. The fixture owns the documents and deletes
 * the controllers itself; the guarded pointers of a window turn null when their objects go.
 */
#pragma once

#include "app/ApplicationScenes.h"
#include "app/MainWindowController.h"
#include "common/UserDefaultsHandler.h"
#include "documents/Document.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>
#include <vector>

// Document windows built from the application's scenes, shown offscreen, each with a document
// of its own; everything goes at the end of the test.
class DocumentWindowFixture : public ::testing::Test {
protected:
    struct OpenWindow {
        std::unique_ptr<tw::Document> document;
        QPointer<tw::MainWindowController> controller;
        QPointer<tw::MainSplitViewController> split;
        QPointer<tw::MainContainerViewController> container;
        QPointer<tw::Window> window;
    };

    void SetUp() override
    {
        tw::ApplicationScenes::registerAll(tw::SceneRegistry::shared());
        tw::UserDefaultsHandler::registerDefaults();
        tw::HideableToolbarView::setAnimationDurationScale(0);
    }

    void TearDown() override
    {
        for (const std::unique_ptr<OpenWindow>& open : m_windows) {
            // The controller goes before the document it was given. If a test's close has already
            // deleted it, the guarded pointer is null and the delete does nothing.
            delete open->controller.data();
            open->document.reset();
        }
        m_windows.clear();
    }

    OpenWindow& openWindow(std::unique_ptr<tw::Document> document = nullptr)
    {
        OpenWindow open;
        // Without a document from the caller the window gets a new one.
        open.document = document ? std::move(document) : tw::Document::make();
        open.controller = tw::SceneRegistry::shared()
                              .instantiateController<tw::MainWindowController>(
                                  QStringLiteral("Document"), QStringLiteral("Document Window Controller"))
                              .release();
        open.controller->setDocument(open.document.get());
        open.split = qobject_cast<tw::MainSplitViewController*>(open.controller->contentViewController());
        open.split->setRepresentedObject(open.document.get());
        open.window = open.controller->window();
        open.controller->showWindow();
        open.container = open.split->mainContainer();
        EXPECT_TRUE(open.container);
        EXPECT_TRUE(TestSupport::waitFor([&] { return open.container && open.container->isViewAppeared(); }));
        // Each entry has its own allocation, so a reference returned by an earlier call stays
        // valid when the vector grows.
        m_windows.push_back(std::make_unique<OpenWindow>(std::move(open)));
        return *m_windows.back();
    }

    std::vector<std::unique_ptr<OpenWindow>> m_windows;
};
