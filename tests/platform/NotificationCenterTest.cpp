/*
 * Checks who hears a posted notification, in what order, and when a registration ends. An observer
 * is registered for a name and an optional object, in some tests with a context object as well,
 * and a post calls the matching observers in registration order before it returns. A registration
 * ends through its token, through its context, or when the context is destroyed, and the later
 * tests make such changes while a post is under way. Each test makes its own center, so
 * registrations do not mix.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <memory>

using namespace tw;

namespace {

const QString Update = QStringLiteral("test.update");
const QString Other = QStringLiteral("test.other");

} // namespace

TEST(NotificationCenterTest, ObjectScopedPostsStayWithTheirObject)
{
    NotificationCenter center;
    QObject windowA;
    QObject windowB;
    QStringList heard;
    // Each window listens for its own window-scoped notification and for the object-less one.
    center.addObserver(
        Update, &windowA, &windowA, [&](const Notification&) { heard << QStringLiteral("A:own"); });
    center.addObserver(
        Update, &windowB, &windowB, [&](const Notification&) { heard << QStringLiteral("B:own"); });
    center.addObserver(
        Update, nullptr, &windowA, [&](const Notification&) { heard << QStringLiteral("A:any"); });
    center.addObserver(
        Update, nullptr, &windowB, [&](const Notification&) { heard << QStringLiteral("B:any"); });

    // The object does not hide the post from object-less observers: A's own observer hears it,
    // then both object-less ones, in the order they were added. B's own observer stays silent
    // because its object differs.
    center.post(Update, &windowA);
    EXPECT_EQ(
        heard, (QStringList { QStringLiteral("A:own"), QStringLiteral("A:any"), QStringLiteral("B:any") }));

    heard.clear();
    center.post(Update);
    EXPECT_EQ(heard, (QStringList { QStringLiteral("A:any"), QStringLiteral("B:any") }))
        << "a post without object reaches every object-less observer in every window, and only those";

    heard.clear();
    // The object matches a registration here but the name does not, so both have to match.
    center.post(Other, &windowA);
    EXPECT_TRUE(heard.isEmpty());
}

TEST(NotificationCenterTest, DeliversNameObjectAndUserInfoSynchronously)
{
    NotificationCenter center;
    QObject document;
    Notification received;
    int calls = 0;
    const auto token = center.addObserver(Update, nullptr, [&](const Notification& notification) {
        received = notification;
        ++calls;
    });
    // Zero is never expected as a token here, which lets a later test use 0 for "not registered
    // yet".
    EXPECT_NE(token, 0u);
    center.post(Update, &document, { { QStringLiteral("documentIdentifier"), QStringLiteral("doc-1") } });
    ASSERT_EQ(calls, 1) << "delivered before post returns";
    EXPECT_EQ(received.name, Update);
    EXPECT_EQ(received.object, &document);
    EXPECT_EQ(
        received.userInfo.value(QStringLiteral("documentIdentifier")).toString(), QStringLiteral("doc-1"));

    center.removeObserver(token);
    center.post(Update);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(NotificationCenterTest, ADestroyedContextEndsItsRegistrations)
{
    NotificationCenter center;
    int calls = 0;
    auto controller = std::make_unique<QObject>();
    center.addObserver(Update, nullptr, controller.get(), [&](const Notification&) { ++calls; });
    center.addObserver(Other, nullptr, controller.get(), [&](const Notification&) { ++calls; });
    EXPECT_EQ(center.observerCount(), 2);
    // The controller is the context of both registrations, not the object they observe. Destroying
    // it takes the count from 2 to 0 without a call to remove anything.
    controller.reset();
    EXPECT_EQ(center.observerCount(), 0);
    center.post(Update);
    center.post(Other);
    EXPECT_EQ(calls, 0);

    QObject panel;
    center.addObserver(Update, nullptr, &panel, [&](const Notification&) { ++calls; });
    center.removeObservers(&panel);
    center.post(Update);
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenterTest, ObserversMayChangeRegistrationsDuringDelivery)
{
    NotificationCenter center;
    QStringList heard;
    // Declared ahead of the observers and captured by reference, because each token is known only
    // after addObserver returns, while the callbacks read it later, during the post.
    NotificationCenter::Token self = 0;
    NotificationCenter::Token victim = 0;
    NotificationCenter::Token added = 0;

    self = center.addObserver(Update, nullptr, [&](const Notification&) {
        heard << QStringLiteral("self");
        center.removeObserver(self);
    });
    center.addObserver(Update, nullptr, [&](const Notification&) {
        heard << QStringLiteral("remover");
        center.removeObserver(victim);
        // This observer runs in both posts; the check keeps the second one from registering
        // another copy.
        if (!added)
            added = center.addObserver(
                Update, nullptr, [&](const Notification&) { heard << QStringLiteral("added"); });
    });
    victim = center.addObserver(
        Update, nullptr, [&](const Notification&) { heard << QStringLiteral("victim"); });

    center.post(Update);
    EXPECT_EQ(heard, (QStringList { QStringLiteral("self"), QStringLiteral("remover") }))
        << "removed observers are skipped at once; added ones wait for the next post";

    heard.clear();
    // By now the first observer has removed itself and the victim is gone, which leaves two. The
    // victim's token is passed for removal a second time here, and delivery still goes on to the
    // added observer.
    center.post(Update);
    EXPECT_EQ(heard, (QStringList { QStringLiteral("remover"), QStringLiteral("added") }));
}

TEST(NotificationCenterTest, AContextDestroyedByAnObserverIsNotCalledAfterwards)
{
    NotificationCenter center;
    auto view = std::make_unique<QObject>();
    int viewCalls = 0;
    // Registered first so that it runs first: the view dies while its own observer is still due in
    // the same post.
    center.addObserver(Update, nullptr, [&](const Notification&) { view.reset(); });
    center.addObserver(Update, nullptr, view.get(), [&](const Notification&) { ++viewCalls; });
    center.post(Update);
    EXPECT_EQ(viewCalls, 0);
}

TEST(NotificationCenterTest, AnEmptyNameObservesEveryName)
{
    NotificationCenter center;
    int calls = 0;
    center.addObserver(QString(), nullptr, [&](const Notification&) { ++calls; });
    center.post(Update);
    center.post(Other);
    EXPECT_EQ(calls, 2);
    // Two calls give the same address, so the default center is one shared instance.
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}
