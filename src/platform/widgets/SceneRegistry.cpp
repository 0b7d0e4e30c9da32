/*
 * Keeps scene factories in one hash, keyed by storyboard and identifier joined into a single
 * string. Registering, removing and looking up all build that key the same way, and instantiate()
 * runs the factory anew on each call.
 */
#include "platform/widgets/SceneRegistry.h"

#include <QDebug>

namespace tw {

SceneRegistry& SceneRegistry::shared()
{
    static SceneRegistry registry;
    return registry;
}

QString SceneRegistry::key(const QString& storyboard, const QString& identifier)
{
    // A storyboard name never holds a line feed, so the pair maps to one key unambiguously.
    return storyboard + QLatin1Char('\n') + identifier;
}

void SceneRegistry::registerScene(const QString& storyboard, const QString& identifier, Factory factory)
{
    // An empty factory removes the scene, so instantiate() can call whatever it finds unchecked;
    // calling an empty std::function would throw.
    if (!factory) {
        removeScene(storyboard, identifier);
        return;
    }
    m_factories.insert(key(storyboard, identifier), std::move(factory));
}

void SceneRegistry::removeScene(const QString& storyboard, const QString& identifier)
{
    m_factories.remove(key(storyboard, identifier));
}

bool SceneRegistry::contains(const QString& storyboard, const QString& identifier) const
{
    return m_factories.contains(key(storyboard, identifier));
}

std::unique_ptr<QObject> SceneRegistry::instantiate(
    const QString& storyboard, const QString& identifier) const
{
    const auto found = m_factories.constFind(key(storyboard, identifier));
    if (found == m_factories.constEnd()) {
        if (identifier.isEmpty())
            qWarning().noquote() << "No initial scene in storyboard" << storyboard;
        else
            qWarning().noquote() << "No scene" << identifier << "in storyboard" << storyboard;
        return nullptr;
    }
    // The factory's result is passed on as it is: a factory that returns null gives null without a
    // warning.
    return (*found)();
}

} // namespace tw
