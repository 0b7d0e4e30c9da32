/*
 * Keeps a list of observer registrations and calls the matching ones synchronously for each post.
 * The mutex guards the list and the token counter, and is never held while a callback runs, so
 * callbacks may add, remove or post in turn. post() works on a snapshot of shared registrations;
 * removal takes an entry off the list and raises its `removed` flag, which is how a post already
 * under way learns of it.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace tw {

// Held by shared pointer, so an entry taken off the list stays valid for a post() that still has
// it in its snapshot.
struct NotificationCenter::Registration {
    Token token = 0;
    QString name;
    const QObject* object = nullptr;
    // Tells a registration made without a context from one whose context has died; `context` is
    // null in both cases.
    bool hasContext = false;
    QPointer<QObject> context;
    Callback callback;
    QMetaObject::Connection contextConnection;
    // Atomic because post() reads it without the mutex, possibly while another thread removes the
    // entry.
    std::atomic<bool> removed { false };

    bool matches(const Notification& notification) const
    {
        return (name.isEmpty() || name == notification.name) && (!object || object == notification.object);
    }
};

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    // The entries are moved out under the lock and disconnected after it, so that a context
    // destroyed later does not call into a centre that is gone.
    QList<std::shared_ptr<Registration>> registrations;
    {
        std::lock_guard lock(m_mutex);
        registrations.swap(m_registrations);
    }
    for (const auto& registration : std::as_const(registrations)) {
        registration->removed.store(true);
        QObject::disconnect(registration->contextConnection);
    }
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: observers may still unregister while static objects are torn down.
    static NotificationCenter* const center = new NotificationCenter;
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(
    const QString& name, const QObject* object, QObject* context, Callback callback)
{
    // An empty callback is not registered; the 0 returned can be passed to removeObserver()
    // harmlessly.
    if (!callback)
        return 0;
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->object = object;
    registration->hasContext = context != nullptr;
    registration->context = context;
    registration->callback = std::move(callback);
    {
        std::lock_guard lock(m_mutex);
        registration->token = m_nextToken++;
        m_registrations.append(registration);
    }
    if (context) {
        // Direct connection: runs in the thread that destroys the context, before it is gone.
        const Token token = registration->token;
        // Removal goes by token, not by context: QPointer is already cleared when destroyed() is
        // emitted, so a search for the context would find nothing.
        registration->contextConnection
            = QObject::connect(context, &QObject::destroyed, [this, token] { removeObserver(token); });
    }
    return registration->token;
}

void NotificationCenter::removeObservers(std::initializer_list<Token*> tokens)
{
    // The pointers themselves must not be null; a token that is 0 is simply skipped.
    for (Token* token : tokens) {
        removeObserver(*token);
        *token = 0;
    }
}

void NotificationCenter::removeObserver(Token token)
{
    if (token == 0)
        return;
    std::shared_ptr<Registration> found;
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_registrations.begin(), m_registrations.end(),
            [token](const std::shared_ptr<Registration>& entry) { return entry->token == token; });
        // An unknown or already removed token ends here, so removing twice is harmless.
        if (it == m_registrations.end())
            return;
        found = *it;
        m_registrations.erase(it);
    }
    remove(found);
}

void NotificationCenter::removeObservers(const QObject* context)
{
    if (!context)
        return;
    QList<std::shared_ptr<Registration>> found;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_registrations.begin(); it != m_registrations.end();) {
            if ((*it)->hasContext && (*it)->context.data() == context) {
                found.append(*it);
                it = m_registrations.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& registration : std::as_const(found))
        remove(registration);
}

void NotificationCenter::remove(const std::shared_ptr<Registration>& registration)
{
    // The callback itself stays alive: it may be the one running right now.
    registration->removed.store(true);
    QObject::disconnect(registration->contextConnection);
}

void NotificationCenter::post(const Notification& notification)
{
    QList<std::shared_ptr<Registration>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& registration : std::as_const(m_registrations)) {
            if (registration->matches(notification))
                targets.append(registration);
        }
    }
    for (const auto& registration : std::as_const(targets)) {
        // Checked right before each call, not while collecting, since an earlier callback of this
        // same post may have removed this one.
        if (registration->removed.load())
            continue;
        if (registration->hasContext && registration->context.isNull())
            continue;
        registration->callback(notification);
    }
}

void NotificationCenter::post(const QString& name, QObject* object, const QVariantMap& userInfo)
{
    post(Notification { name, object, userInfo });
}

int NotificationCenter::observerCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_registrations.size());
}

} // namespace tw
