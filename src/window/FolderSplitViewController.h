#pragma once

#include "platform/NotificationCenter.h"
#include "platform/widgets/SplitViewController.h"
#include "ui/model/Theme.h"

#include <memory>

namespace tw {

class BinderViewController;
class DocumentContainerViewController;
class FolderSplitView;
class MainSplitViewController;

// The content of a folder window: the binder outline on the left and the document pane on the
// right, in a FolderSplitView. It hands its represented object (the folder document) to both
// and makes the pane the delegate of the folder's binder, redraws its divider in the current
// theme whenever any document's theme changes, and when its own window closes detaches the
// folder document (the binder loses its delegate and goes, the document leaves the document
// controller) and lets every controller drop its represented object. Main thread only.
//
// The outline gives way to the document shown beside it, as the sideboard gives way to the
// editor (MainSplitRules::paneWidthBesideMainSplit): a narrowing window takes the width from the
// outline first, down to its minimum, so the shown document keeps its editor column and open
// sideboard. That is layout only: the outline keeps the width the writer dragged it to for when
// there is room again.
class FolderSplitViewController : public SplitViewController {
    Q_OBJECT

public:
    static constexpr int outlineMinimumWidth = 180;
    static constexpr int outlineInitialWidth = 240;

    explicit FolderSplitViewController(QObject* parent = nullptr);
    ~FolderSplitViewController() override;

    void setRepresentedObject(QObject* object) override;

    // Adds the outline and the pane (a new BinderViewController and DocumentContainerViewController)
    // when the controller has no items yet.
    void setupItems();
    BinderViewController* binderViewController() const;
    DocumentContainerViewController* documentPane() const;
    FolderSplitView* folderSplitView();
    const std::shared_ptr<Theme>& theme() const { return m_theme; }

    // Loads the current theme afresh and gives it to the divider.
    void updateTheme();

    void viewWillAppear() override;
    void viewWillDisappear() override;

    // The width the outline takes when the window has room for it.
    int wantedOutlineWidth() const { return m_wantedOutlineWidth; }

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowWillClose();
    // Shares the splitter's width between the outline and the pane (see the class comment).
    // `adoptOutlineWidth`: the outline's width as it stands is the one it wants (after a drag).
    void placeOutline(bool adoptOutlineWidth);
    void followShownSplit(MainSplitViewController* split);

    std::shared_ptr<Theme> m_theme = std::make_shared<Theme>();
    NotificationCenter::Token m_themeObserver = 0;
    NotificationCenter::Token m_windowObserver = 0;
    int m_wantedOutlineWidth = outlineInitialWidth;
    bool m_placingOutline = false;
    QMetaObject::Connection m_shownSplitConnection;
};

} // namespace tw
