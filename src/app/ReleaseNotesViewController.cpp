/*
 * Shows the release notes PDF in a window built by the factory registered for its scene.
 * loadView() makes an empty PDF view, and each viewWillAppear() then places the window and reads
 * the file afresh. The controller keeps the document the view displays, so the view has to let go
 * of it first.
 */
#include "app/ReleaseNotesViewController.h"

#include "app/ApplicationResources.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"

#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointF>
#include <QVBoxLayout>

namespace tw {

ReleaseNotesViewController::ReleaseNotesViewController(QObject* parent)
    : ViewController(parent)
{
}

ReleaseNotesViewController::~ReleaseNotesViewController()
{
    // The view may outlive this controller for a moment; it must not show a deleted document.
    if (m_pdfView)
        m_pdfView->setDocument(nullptr);
}

QRectF ReleaseNotesViewController::placedFrame(const QRectF& screenFrame)
{
    // On a screen 1080 high, y is 1080 - 600 - 100 = 380; below a height of 700 it turns negative.
    return QRectF(20, screenFrame.height() - 600 - 100, 800, 600);
}

void ReleaseNotesViewController::registerScene(SceneRegistry& registry)
{
    registry.registerScene(QStringLiteral("ReleaseNotes"), QString(), [] {
        auto controller = std::make_unique<WindowController>();
        controller->setContentViewController(new ReleaseNotesViewController);
        return std::unique_ptr<QObject>(controller.release());
    });
}

void ReleaseNotesViewController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pdfView = new QPdfView(view);
    m_pdfView->setObjectName(QStringLiteral("releaseNotesPDFView"));
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    layout->addWidget(m_pdfView);
    setView(view);
}

void ReleaseNotesViewController::viewWillAppear()
{
    Window* shown = window();
    const QRectF screen = Window::mainScreenFrame();
    // With no screen frame the window stays where it is.
    if (shown && !screen.isEmpty())
        shown->setFrame(placedFrame(screen));
    loadReleaseNotes();
}

void ReleaseNotesViewController::loadReleaseNotes()
{
    ApplicationResources::load();
    auto notes = std::make_unique<QPdfDocument>();
    // A file that fails to load or has no pages leaves the view as it was.
    if (!m_pdfView || notes->load(resourcePath()) != QPdfDocument::Error::None || notes->pageCount() < 1)
        return;
    // The view switches over before the assignment below replaces the previous document.
    m_pdfView->setDocument(notes.get());
    m_document = std::move(notes);
    m_pdfView->pageNavigator()->jump(0, QPointF(0, 0));
}

} // namespace tw
