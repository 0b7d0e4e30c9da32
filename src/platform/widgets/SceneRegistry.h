#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tw {

class ViewController;
class WindowController;

// Builds the application's interface scenes in code, by the names under which the windows and
// panels are known: a storyboard name and a scene identifier ("Document" / "Document Window
// Controller", "Sideboard" / "Navigator"). An empty identifier names the storyboard's initial
// scene.
//
// A scene is registered as a factory that returns a new ViewController or WindowController;
// the caller of instantiate() owns what it gets. Asking for a scene nobody registered gives
// nullptr and logs one warning naming it. The typed lookups also give nullptr (without a
// warning) when the scene makes a controller of another class, and delete that controller:
// callers treat "not the class I expected" as "nothing", as they do for an unknown scene.
//
// The application registers its scenes at start-up; tests may use their own registry or
// register and remove scenes on the shared one. Main thread only.
class SceneRegistry {
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;

    static SceneRegistry& shared();

    // Registers (or replaces) the factory of one scene.
    void registerScene(const QString& storyboard, const QString& identifier, Factory factory);
    void removeScene(const QString& storyboard, const QString& identifier);
    bool contains(const QString& storyboard, const QString& identifier = {}) const;

    // A new controller of the named scene, or nullptr (with one warning) for an unknown scene.
    std::unique_ptr<QObject> instantiate(const QString& storyboard, const QString& identifier = {}) const;

    // The scene's controller when it is a T, else nullptr.
    template <typename T>
    std::unique_ptr<T> instantiateController(const QString& storyboard, const QString& identifier = {}) const
    {
        std::unique_ptr<QObject> object = instantiate(storyboard, identifier);
        if (auto* typed = qobject_cast<T*>(object.get())) {
            object.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }

private:
    static QString key(const QString& storyboard, const QString& identifier);

    QHash<QString, Factory> m_factories;
};

} // namespace tw
