#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>

namespace tw {

// One posted notification: its name, the object it concerns (a document, a window, a text view,
// or none) and optional user info. The object is only borrowed for the time of the delivery.
struct Notification {
    QString name;
    QObject* object = nullptr;
    QVariantMap userInfo;
};

// Broadcasts notifications to the observers registered for their name.
//
// Matching: an observer registered with an object receives only notifications posted with that
// same object; an observer registered without an object receives every notification of its
// name. An observer registered with an empty name receives every name.
//
// Delivery is synchronous, on the posting thread, in the order of registration. Observers are
// chosen when the post begins: one registered during a delivery first hears the next post, and
// one removed during a delivery (by itself or by another observer) is not called any more, even
// within the same post.
//
// Observers are held weakly through an optional context object: when the context is destroyed
// its registrations go away. A registration without context lasts until removeObserver().
// Registering and removing is thread-safe; the application posts and observes on the main thread.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    // Identifies one registration; 0 is no registration.
    using Token = quint64;

    NotificationCenter();
    ~NotificationCenter();

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The application-wide centre; lives for the whole process.
    static NotificationCenter& defaultCenter();

    Token addObserver(const QString& name, const QObject* object, QObject* context, Callback callback);
    Token addObserver(const QString& name, const QObject* object, Callback callback)
    {
        return addObserver(name, object, nullptr, std::move(callback));
    }

    void removeObserver(Token token);
    // Removes the registration of each token that is set and sets the token to 0, so that a
    // controller can drop its observers from wherever it stops observing.
    void removeObservers(std::initializer_list<Token*> tokens);
    // Removes every registration whose context is `context`.
    void removeObservers(const QObject* context);

    void post(const Notification& notification);
    void post(const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});

    // Registrations still alive (for diagnostics and tests).
    int observerCount() const;

private:
    struct Registration;

    void remove(const std::shared_ptr<Registration>& registration);

    mutable std::mutex m_mutex;
    QList<std::shared_ptr<Registration>> m_registrations;
    Token m_nextToken = 1;
};

} // namespace tw
