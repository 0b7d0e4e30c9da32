#pragma once

namespace tw {

class SceneRegistry;

// Registers the storyboard "Sideboard": the host ("Sidebar View Controller") and its five
// panels ("Navigator", "Bin", "Statistics", "Assets", "Scratchpad").
class SideboardScenes {
public:
    static void registerAll(SceneRegistry& registry);
};

} // namespace tw
