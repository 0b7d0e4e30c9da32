#pragma once

#include "sideboard/SideboardChildViewController.h"

namespace tw {

// A sideboard panel whose real content is not made yet: an empty themed panel that shows its
// placeholder message and exports the empty string, so the host has all of its tabs.
class InterimPanelViewController : public SideboardChildViewController {
    Q_OBJECT

public:
    explicit InterimPanelViewController(const QString& message, QObject* parent = nullptr);

    void viewDidLoad() override;
    void updateColors() override;

protected:
    void loadView() override;

private:
    QString m_message;
};

} // namespace tw
