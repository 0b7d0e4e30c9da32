#pragma once

#include "platform/NotificationCenter.h"
#include "platform/widgets/TabViewController.h"

namespace tw {

// The Editor and Preview tabs of the document window until their own tab controller comes:
// the editor and a placeholder preview ("Editor" first), the represented object handed to both,
// and the tab
// switched by switchToEditor and switchToPreview posted for this controller's window.
class MainTabPlaceholderViewController : public TabViewController {
    Q_OBJECT

public:
    explicit MainTabPlaceholderViewController(QObject* parent = nullptr);
    ~MainTabPlaceholderViewController() override;

    void setRepresentedObject(QObject* object) override;
    void viewDidLoad() override;

private:
    void switchTo(const Notification& notification, int index);

    NotificationCenter::Token m_editorObserver = 0;
    NotificationCenter::Token m_previewObserver = 0;
};

} // namespace tw
