#pragma once

#include <QString>

#include <memory>

namespace tw {

class SceneRegistry;

// The storyboard "Sideboard": the host ("Sidebar View Controller") and its panels. This folder
// registers its own scenes, the host, "Navigator", "Bin", "Scratchpad" and the "Assets" tab
// (the "Assets Panel" page for Fountain documents, the "Links" page for the others); the
// folders above register the panels they hold ("Statistics", "Assets Panel", "Links") under
// the same storyboard name.
class SideboardScenes {
public:
    static const QString& storyboard(); // "Sideboard"
    static void registerAll(SceneRegistry& registry);

    // Registers `identifier` in the sideboard's storyboard as a new Controller.
    template <typename Controller>
    static void registerPanel(SceneRegistry& registry, const QString& identifier);

private:
    static void registerFactory(
        SceneRegistry& registry, const QString& identifier, std::unique_ptr<QObject> (*make)());
};

template <typename Controller>
void SideboardScenes::registerPanel(SceneRegistry& registry, const QString& identifier)
{
    registerFactory(registry, identifier, [] { return std::unique_ptr<QObject>(new Controller); });
}

} // namespace tw
