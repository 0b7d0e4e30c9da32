#pragma once

#include "app/model/LaunchScreenModel.h"
#include "platform/widgets/TouchBar.h"
#include "platform/widgets/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QLabel;
class QListView;

namespace tw {

class DocumentBase;

class ActionButton;
class CalloutTabViewController;
class ContainerView;
class SceneRegistry;
class TouchBarManager;

// The content of the launch window (storyboard "LaunchScreen"): the logo, the New, Browse and
// Getting Started buttons, the recent documents with their icons and dates (LaunchScreenModel
// decides the rows, heights, selection and button emphasis), the Open button, and the links to
// feedback and the privacy page in the bottom bar. On the right a CalloutTabViewController
// shows one callout card of the web service.
//
// Loading the view does the first-run bookkeeping ("InstallationDate" written once; the help
// documents preloaded when the application ships them) and lists the recent documents; each
// appearance applies the light or dark colours of "DarkLaunchScreen". Opening a listed document
// (Open, a double click) opens it through the application and closes the launch window whatever
// the outcome.
class LaunchScreenViewController : public ViewController {
    Q_OBJECT

public:
    explicit LaunchScreenViewController(QObject* parent = nullptr);
    ~LaunchScreenViewController() override;

    // Registers the scene "LaunchScreen" (initial scene: a window controller whose window is a
    // LaunchWindow with this controller as content).
    static void registerScene(SceneRegistry& registry);

    // The help documents read on the first run: "Tarnwick 2 for Screenwriters.tarnwick" and
    // "Getting Started with Tarnwick 2.tarnwick" in the help folder (the resources' ":/help"
    // unless a test names another one).
    static QStringList helpDocumentPaths();
    static void setHelpDocumentFolder(const QString& folder);
    // Reads one help document into a new document of the application's own format; nullptr
    // when it cannot be read. Tests may put a reader of their own in its place ({} restores it).
    using HelpDocumentReader = std::function<std::unique_ptr<DocumentBase>(const QString& path)>;
    static std::unique_ptr<DocumentBase> readHelpDocument(const QString& path);
    static void setHelpDocumentReader(HelpDocumentReader reader);

    const LaunchScreenModel& model() const { return m_model; }
    QListView* tableView() const { return m_tableView; }
    ActionButton* gettingStartedButton() const { return m_gettingStartedButton; }
    ActionButton* openButton() const { return m_openButton; }
    ActionButton* openItemButton() const { return m_openItemButton; }
    ActionButton* newFileButton() const { return m_newFileButton; }
    ContainerView* mainView() const { return m_mainView; }
    ContainerView* bottomBar() const { return m_bottomBar; }
    QLabel* logoImageView() const { return m_logoImageView; }
    CalloutTabViewController* calloutTabViewController() const { return m_calloutTabViewController; }

    // Selects a row as a click would (the spacer and rows outside the list select nothing).
    void selectRow(int row);

    // Actions.
    void openNewDocument();
    void openFileChooser();
    void openGettingStarted();
    void openDocumentInList();
    void sendFeedback();
    void launchScreenButtonAction();
    void closeLaunchScreen();

    std::unique_ptr<TouchBar> makeTouchBar() const;
    TouchBar* touchBar() const { return m_touchBar.get(); }
    // The launch window's own Touch Bar manager, whose launch target is this controller.
    TouchBarManager* touchBarManager() const { return m_touchBarManager; }

    void viewDidLoad() override;
    void viewWillAppear() override;

protected:
    void loadView() override;

private:
    void configureButtons();
    void configureColors();
    void applyButtonLooks();
    void loadRecentDocuments();
    void preloadHelpDocuments();
    void rowSelected(int row);

    LaunchScreenModel m_model;
    QAbstractItemModel* m_tableModel = nullptr;
    QListView* m_tableView = nullptr;
    ActionButton* m_gettingStartedButton = nullptr;
    ActionButton* m_openButton = nullptr;
    ActionButton* m_openItemButton = nullptr;
    ActionButton* m_newFileButton = nullptr;
    ContainerView* m_mainView = nullptr;
    ContainerView* m_bottomBar = nullptr;
    QLabel* m_logoImageView = nullptr;
    CalloutTabViewController* m_calloutTabViewController = nullptr;
    QLabel* m_recentTitle = nullptr;
    QLabel* m_emptyHint = nullptr;
    QList<QLabel*> m_links;
    TouchBarManager* m_touchBarManager = nullptr;
    std::unique_ptr<TouchBar> m_touchBar;
};

} // namespace tw
