#include "sideboard/SideboardScenes.h"

#include "platform/widgets/SceneRegistry.h"
#include "sideboard/AssetsViewController.h"
#include "sideboard/BinViewController.h"
#include "sideboard/InterimPanelViewController.h"
#include "sideboard/NavigatorViewController.h"
#include "sideboard/ScratchpadViewController.h"
#include "sideboard/SideboardViewController.h"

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

void registerInterimPanel(SceneRegistry& registry, const QString& identifier, const QString& message)
{
    registry.registerScene(storyboard(), identifier,
        [message] { return std::unique_ptr<QObject>(new InterimPanelViewController(message)); });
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
    registerInterimPanel(registry, QStringLiteral("Statistics"), QObject::tr("Statistics"));

    // Images and included documents.
    registerPanel<AssetsViewController>(registry, QStringLiteral("Assets"));

    registerPanel<ScratchpadViewController>(registry, QStringLiteral("Scratchpad"));
}

} // namespace tw
