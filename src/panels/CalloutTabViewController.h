#pragma once

#include "panels/model/CalloutTemplate.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/TabViewController.h"

#include <QString>

#include <functional>
#include <optional>

namespace tw {

class CalloutTabView;
class CalloutTemplateManager;

// The callout area of the launch window: four tabs on a CalloutTabView, "CalloutTemplateBlank"
// (nothing to show), "CalloutTemplate1" (texts only), "CalloutTemplate2" (with a price) and
// "CalloutTemplate3" (with an image), the last three each run by a CalloutViewController.
//
// The blank tab shows from the start. Each appearance asks the template manager for its list:
// from the cache while that is fresh, else from the web service (see
// CalloutTemplateManager::refresh). Whenever the manager announces a new list ("calloutsReady",
// heard on the main thread from whatever thread it was posted), one card is drawn at random
// (uniformly, afresh each time) and its layout's tab shows it; an empty list brings the blank tab
// back. Main thread only.
class CalloutTabViewController : public TabViewController {
    Q_OBJECT

public:
    explicit CalloutTabViewController(QObject* parent = nullptr);
    ~CalloutTabViewController() override;

    static QString blankTabIdentifier(); // "CalloutTemplateBlank"

    // The manager whose list this controller shows; the application's shared one unless set
    // (tests give one of their own, before the view loads).
    CalloutTemplateManager& templateManager() const;
    void setTemplateManager(CalloutTemplateManager* manager) { m_manager = manager; }

    CalloutTabView* calloutTabView();
    // The identifier of the tab showing.
    QString selectedTabIdentifier() const;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

    // Shows a card drawn from the manager's list, or the blank tab.
    void loadTemplate();
    // A card drawn uniformly at random from the manager's list; none for an empty list.
    std::optional<CalloutTemplate> currentTemplate() const;
    static QString tabIdentifier(const CalloutTemplate& card);

    // Replaces the random draw: given a count n > 0, returns an index below n (tests).
    // An empty function restores the system's generator.
    using IndexSource = std::function<quint32(quint32 count)>;
    static void setIndexSource(IndexSource source);

protected:
    void loadView() override;

private:
    CalloutTemplateManager* m_manager = nullptr;
    NotificationCenter::Token m_templateObserver = 0;
};

} // namespace tw
