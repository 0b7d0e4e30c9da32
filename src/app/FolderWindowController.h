#pragma once

#include "app/DocumentWindowBase.h"

#include <QPointer>

namespace tw {

class DocumentContainerViewController;
class FolderDocument;
class FolderSplitViewController;

// The controller of a folder window (scene "Folder", its initial controller): a
// FolderSplitViewController with the binder outline and the document pane.
//
// The window is set up as a document window is (DocumentWindowBase: sized from the defaults,
// centred horizontally with its top at the top of the screen, its own TouchBarManager, a
// document window's menu bar).
//
// Its menu bar is a document window's (MainMenuController), built for the document the pane
// shows and built again at each switch; File > Save saves that document.
//
// The window holds its own TouchBarManager (made with the window), so the bars of the tabs the
// pane shows act on this window: its targets are the tab controller, sideboard and main
// container of the document shown at the moment of the touch; with no document shown a touch
// does nothing.
//
// When the window closes, after every close-time handler of its controllers, the pane writes
// its document back and lets it go, the folder document closes and this controller deletes
// itself. Main thread only.
class FolderWindowController : public DocumentWindowBase {
    Q_OBJECT

public:
    explicit FolderWindowController(QObject* parent = nullptr);
    ~FolderWindowController() override;

    // Makes the folder window of `folder` from the scene registry, shows the document in it and
    // adds itself to the document's window controllers; nullptr when the scene is missing.
    static FolderWindowController* makeFor(FolderDocument& folder);

    // Every folder window controller alive now, oldest first (the application's end keeps
    // what their panes show).
    static QList<FolderWindowController*> all();

    FolderDocument* folderDocument() const;
    FolderSplitViewController* splitViewController() const;
    DocumentContainerViewController* documentPane() const;

    // Builds the menu bar again for the document the pane shows (`split`, none when empty).
    void rebuildMenuBar(MainSplitViewController* split);

    // WindowDelegate. A close the user asks for first lets the pane ask about its document.
    bool windowShouldClose(Window& window) override;
    void windowWillClose(Window& window) override;

protected:
    void windowDidLoad() override;

private:
    MainSplitViewController* shownSplitViewController() const;

    // The folder shown; document() is the document the pane shows.
    QPointer<FolderDocument> m_folder;
};

} // namespace tw
