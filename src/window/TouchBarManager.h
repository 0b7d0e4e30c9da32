#pragma once

#include "platform/widgets/TouchBar.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tw {

class Document;
class SprintTimer;
class UserDefaults;

// Makes every custom Touch Bar item of the application and carries out the items' actions.
// The bars are made by the controllers that show them (the document window, the editor tab,
// the preview tab, the launch window) with makeTouchBar(), which names this manager as their
// delegate; the manager makes each item when a bar asks for it and keeps none of them.
//
// A manager serves one window: each document window and folder window holds its own (a child
// of its Window, found with forWindow()) and so does the launch window, and the controllers of
// that window are the targets of its items. A touch therefore acts on the window whose bar was
// touched, never on a window that happened to load later. Bars of a window that holds no
// manager use shared(), which knows no window controllers: its sprint items work, its window
// items do nothing.
//
// The Boolean and index fields are a cache of other controllers' state, written by them before
// they ask for new bars. Main thread only.
class TouchBarManager : public QObject {
    Q_OBJECT

public:
    // Item identifiers ("com.fernvaleworks.Tarnwick.TouchBarItem." + the name's suffix).
    static const QString& mainItem();
    static const QString& sidebarItem();
    static const QString& saveAsPDFItem();
    static const QString& dodarIzorizItem();
    static const QString& dodarIzorizDurationLabelItem();
    static const QString& dodarIzorizDurationPickerItem();
    static const QString& dodarIzorizGoItem();
    static const QString& activeDodarIzorizItem();
    static const QString& launchNewDocumentItem();
    static const QString& launchGettingStartedItem();
    static const QString& launchBrowseItem();
    static const QString& launchOpenItem();
    // The customization identifier of every bar made here: "com.fernvaleworks.Tarnwick.touchBar".
    static const QString& touchBarCustomizationIdentifier();
    // The bezel colour of the highlighted buttons, #2faad1.
    static QColor accentColor();
    // 90, 60, 30 and 15 minutes.
    static const QList<int>& standardDurations();

    // What the items act on. Each target is weak: once `controller` is gone the target counts
    // as absent and the actions that need it do nothing. Hooks left empty do nothing.
    struct MainTabTarget {
        QPointer<QObject> controller;
        std::function<void()> selectEditor;
        std::function<void()> selectPreview;
        // The tab controller's represented object when it is a Document, else nullptr.
        std::function<Document*()> document;
    };
    struct SidebarTarget {
        QPointer<QObject> controller;
        std::function<void(int index)> selectTab;
    };
    struct MainContainerTarget {
        QPointer<QObject> controller;
        // Lets the sprint bar hide and closes it (a sprint was stopped from the bar).
        std::function<void()> closeSprintBar;
    };
    struct LaunchScreenTarget {
        QPointer<QObject> controller;
        std::function<void()> openNewDocument;
        std::function<void()> openGettingStarted;
        std::function<void()> openFileChooser;
        std::function<void()> openDocumentInList;
    };

    // The manager of windows that hold none of their own; made on first use, never freed.
    static TouchBarManager& shared();
    // The manager `window` holds (a direct child of it), else shared().
    static TouchBarManager& forWindow(QObject* window);

    // `timer` and `defaults` default to the application's; the selected sideboard tab starts at
    // "Selected Sidebar Item Index", read once here.
    explicit TouchBarManager(
        SprintTimer* timer = nullptr, UserDefaults* defaults = nullptr, QObject* parent = nullptr);
    ~TouchBarManager() override;

    const MainTabTarget& mainTabViewController() const { return m_mainTab; }
    void setMainTabViewController(MainTabTarget target) { m_mainTab = std::move(target); }
    const SidebarTarget& sidebarViewController() const { return m_sidebar; }
    void setSidebarViewController(SidebarTarget target) { m_sidebar = std::move(target); }
    const MainContainerTarget& mainContainerViewController() const { return m_mainContainer; }
    void setMainContainerViewController(MainContainerTarget target) { m_mainContainer = std::move(target); }
    const LaunchScreenTarget& launchScreenViewController() const { return m_launchScreen; }
    void setLaunchScreenViewController(LaunchScreenTarget target) { m_launchScreen = std::move(target); }

    const QList<int>& dodarIzorizDurations() const { return m_durations; }
    void setDodarIzorizDurations(const QList<int>& minutes) { m_durations = minutes; }
    int selectedDodarIzorizDurationIndex() const { return m_selectedDurationIndex; }
    void setSelectedDodarIzorizDurationIndex(int index) { m_selectedDurationIndex = index; }
    int selectedSidebarIndex() const { return m_selectedSidebarIndex; }
    void setSelectedSidebarIndex(int index) { m_selectedSidebarIndex = index; }
    bool launchScreenOpenIsActive() const { return m_launchScreenOpenIsActive; }
    void setLaunchScreenOpenIsActive(bool active) { m_launchScreenOpenIsActive = active; }
    bool editButtonIsActive() const { return m_editButtonIsActive; }
    void setEditButtonIsActive(bool active) { m_editButtonIsActive = active; }
    // The sprint popover item made last, while its bar still holds it; else nullptr.
    TouchBarItem* dodarIzorizPopoverItem() const;

    // A new bar with this manager as delegate and the shared customization identifier. The bar
    // may outlive the manager; its items then do nothing.
    std::unique_ptr<TouchBar> makeTouchBar(
        const QStringList& defaultItemIdentifiers, const QStringList& customizationAllowedItemIdentifiers);
    // The delegate operation: a new item for every identifier above, none for any other.
    std::unique_ptr<TouchBarItem> makeItem(const QString& identifier);

    // The items' actions; each takes the touched item.
    void selectMainTab(TouchBarItem& sender);
    void selectSidebarTab(TouchBarItem& sender);
    void selectDodarIzorizDuration(TouchBarItem& sender);
    void launchDodarIzoriz(TouchBarItem& sender);
    void stopDodarIzoriz(TouchBarItem& sender);
    void saveAsPDF(TouchBarItem& sender);

    // What saveAsPDF runs on the window's document: the application installs the document's PDF
    // export command (the Export menu's PDF item) at start-up; none before. Tests put a recorder
    // in its place.
    using ExportCommand = std::function<void(Document& document)>;
    static void setExportAsPDFCommand(ExportCommand command);

private:
    using Action = void (TouchBarManager::*)(TouchBarItem& sender);
    void connectAction(TouchBarItem& item, Action action);
    static QString durationTitle(int minutes);

    SprintTimer& m_timer;
    MainTabTarget m_mainTab;
    SidebarTarget m_sidebar;
    MainContainerTarget m_mainContainer;
    LaunchScreenTarget m_launchScreen;
    QList<int> m_durations;
    int m_selectedDurationIndex = 0;
    int m_selectedSidebarIndex = 0;
    bool m_launchScreenOpenIsActive = false;
    bool m_editButtonIsActive = true;
    TouchBarItem* m_popoverItem = nullptr;
    std::weak_ptr<const void> m_popoverItemLifetime;
};

} // namespace tw
