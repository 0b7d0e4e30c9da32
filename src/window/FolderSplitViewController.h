#pragma once

#include "platform/NotificationCenter.h"
#include "platform/widgets/SplitViewController.h"
#include "ui/model/Theme.h"

#include <memory>

namespace tw {

class BinderViewController;
class DocumentContainerViewController;
class FolderSplitView;

// The content of a folder window: the binder outline on the left and the document pane on the
// right, in a FolderSplitView. It hands its represented object (the folder document) to both
// and makes the pane the delegate of the folder's binder, redraws its divider in the current
// theme whenever any document's theme changes, and when its own window closes detaches the
// folder document (the binder loses its delegate and goes, the document leaves the document
// controller) and lets every controller drop its represented object. Main thread only.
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

protected:
    void loadView() override;

private:
    void windowWillClose();

    std::shared_ptr<Theme> m_theme = std::make_shared<Theme>();
    NotificationCenter::Token m_themeObserver = 0;
    NotificationCenter::Token m_windowObserver = 0;
};

} // namespace tw
