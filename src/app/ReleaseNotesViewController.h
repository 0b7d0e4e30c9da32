#pragma once

#include "platform/widgets/ViewController.h"

#include <QPdfView>
#include <QPointer>
#include <QRectF>

#include <memory>

class QPdfDocument;

namespace tw {

class SceneRegistry;

// The release-notes window (storyboard "ReleaseNotes"): the release notes, a PDF among the
// application's resources, in a PDF view. Each time the view is about to show, the window takes
// its place near the top left of the main screen and the notes are read again, shown from the
// top of their first page. Missing notes leave the view empty. Main thread only.
class ReleaseNotesViewController : public ViewController {
    Q_OBJECT

public:
    explicit ReleaseNotesViewController(QObject* parent = nullptr);
    ~ReleaseNotesViewController() override;

    // The resource holding the notes.
    static QString resourcePath() { return QStringLiteral(":/help/release-notes.pdf"); }
    // The window's frame (y-up) on a main screen of `screenFrame`: 800 by 600 points, 20 from
    // the left and 100 below the top.
    static QRectF placedFrame(const QRectF& screenFrame);

    // Registers "ReleaseNotes": a window controller whose window shows this controller.
    static void registerScene(SceneRegistry& registry);

    QPdfView* pdfView() const { return m_pdfView.data(); }
    // The notes shown; nullptr before the first appearance or when they could not be read.
    QPdfDocument* shownDocument() const { return m_document.get(); }

    void viewWillAppear() override;

protected:
    void loadView() override;

private:
    void loadReleaseNotes();

    QPointer<QPdfView> m_pdfView;
    std::unique_ptr<QPdfDocument> m_document;
};

} // namespace tw
