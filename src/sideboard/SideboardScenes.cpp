#include "sideboard/SideboardScenes.h"

#include "platform/widgets/SceneRegistry.h"
#include "sideboard/BinViewController.h"
#include "sideboard/NavigatorViewController.h"
#include "sideboard/ScratchpadViewController.h"
#include "sideboard/SideboardTabViewController.h"
#include "sideboard/SideboardViewController.h"

#include <memory>

namespace tw {

namespace {

// A tab of two pages chosen by the document's mode: `fountainPage` for Fountain documents,
// `otherPage` for the others (both scenes of the same storyboard).
void registerPagedPanel(
    SceneRegistry& registry, const QString& identifier, const QString& fountainPage, const QString& otherPage)
{
    registry.registerScene(SideboardScenes::storyboard(), identifier, [&registry, fountainPage, otherPage] {
        auto tabs = std::make_unique<SideboardTabViewController>();
        for (const QString& page : { fountainPage, otherPage }) {
            if (std::unique_ptr<ViewController> controller
                = registry.instantiateController<ViewController>(SideboardScenes::storyboard(), page))
                tabs->addTabViewItem(controller.release(), page, page);
        }
        return std::unique_ptr<QObject>(std::move(tabs));
    });
}

} // namespace

const QString& SideboardScenes::storyboard()
{
    static const QString name = QStringLiteral("Sideboard");
    return name;
}

void SideboardScenes::registerFactory(
    SceneRegistry& registry, const QString& identifier, std::unique_ptr<QObject> (*make)())
{
    registry.registerScene(storyboard(), identifier, make);
}

void SideboardScenes::registerAll(SceneRegistry& registry)
{
    registerPanel<SideboardViewController>(registry, QStringLiteral("Sidebar View Controller"));

    // The outline of the document.
    registerPanel<NavigatorViewController>(registry, QStringLiteral("Navigator"));

    // The cards of text kept aside.
    registerPanel<BinViewController>(registry, QStringLiteral("Bin"));

    // Assets for Fountain documents, links for the others: the pages are registered by the
    // panels' own folder.
    registerPagedPanel(
        registry, QStringLiteral("Assets"), QStringLiteral("Assets Panel"), QStringLiteral("Links"));

    registerPanel<ScratchpadViewController>(registry, QStringLiteral("Scratchpad"));
}

} // namespace tw
