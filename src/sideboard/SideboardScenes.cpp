#include "sideboard/SideboardScenes.h"

#include "platform/widgets/SceneRegistry.h"
#include "sideboard/AssetsViewController.h"
#include "sideboard/BinViewController.h"
#include "sideboard/GoalPopoverController.h"
#include "sideboard/LinksViewController.h"
#include "sideboard/NavigatorViewController.h"
#include "sideboard/ScratchpadViewController.h"
#include "sideboard/SideboardTabViewController.h"
#include "sideboard/SideboardViewController.h"
#include "sideboard/StatisticsViewController.h"
#include "sideboard/StatsPopoverViewController.h"

#include <memory>

namespace tw {

namespace {

const QString& storyboard()
{
    static const QString name = QStringLiteral("Sideboard");
    return name;
}

template <typename Controller> void registerPanel(SceneRegistry& registry, const QString& identifier)
{
    registry.registerScene(storyboard(), identifier, [] { return std::unique_ptr<QObject>(new Controller); });
}

// A tab of two pages chosen by the document's mode: `fountainPage` for Fountain documents,
// `otherPage` for the others (both scenes of the same storyboard).
void registerPagedPanel(
    SceneRegistry& registry, const QString& identifier, const QString& fountainPage, const QString& otherPage)
{
    registry.registerScene(storyboard(), identifier, [&registry, fountainPage, otherPage] {
        auto tabs = std::make_unique<SideboardTabViewController>();
        for (const QString& page : { fountainPage, otherPage }) {
            if (std::unique_ptr<ViewController> controller
                = registry.instantiateController<ViewController>(storyboard(), page))
                tabs->addTabViewItem(controller.release(), page, page);
        }
        return std::unique_ptr<QObject>(std::move(tabs));
    });
}

} // namespace

void SideboardScenes::registerAll(SceneRegistry& registry)
{
    registerPanel<SideboardViewController>(registry, QStringLiteral("Sidebar View Controller"));

    // The outline of the document.
    registerPanel<NavigatorViewController>(registry, QStringLiteral("Navigator"));

    // The cards of text kept aside.
    registerPanel<BinViewController>(registry, QStringLiteral("Bin"));

    // Counts and goals.
    registerPanel<StatisticsViewController>(registry, QStringLiteral("Statistics"));

    // Assets for Fountain documents, links for the others.
    registerPagedPanel(
        registry, QStringLiteral("Assets"), QStringLiteral("Assets Panel"), QStringLiteral("Links"));
    registerPanel<AssetsViewController>(registry, QStringLiteral("Assets Panel"));
    registerPanel<LinksViewController>(registry, QStringLiteral("Links"));

    registerPanel<ScratchpadViewController>(registry, QStringLiteral("Scratchpad"));

    // The statistics panel's goal and help popovers.
    registerPanel<GoalPopoverController>(registry, GoalPopoverController::sceneIdentifier());
    registry.registerScene(storyboard(), StatsPopoverViewController::difficultySceneIdentifier(), [] {
        return std::unique_ptr<QObject>(
            new StatsPopoverViewController(StatsPopoverViewController::difficultyHelpText()));
    });
    registry.registerScene(storyboard(), StatsPopoverViewController::readingTimeSceneIdentifier(), [] {
        return std::unique_ptr<QObject>(
            new StatsPopoverViewController(StatsPopoverViewController::readingTimeHelpText()));
    });
}

} // namespace tw
