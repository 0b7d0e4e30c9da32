#pragma once

#include "platform/NotificationCenter.h"

#include <QString>

namespace TestSupport {

// Counts the posts of the notification `name` for `object` (nullptr: any object) on the default
// centre while it lives.
struct NotificationCounter {
    NotificationCounter(const QString& name, const QObject* object)
        : token(tw::NotificationCenter::defaultCenter().addObserver(
            name, object, [this](const tw::Notification&) { ++count; }))
    {
    }
    ~NotificationCounter() { tw::NotificationCenter::defaultCenter().removeObserver(token); }
    NotificationCounter(const NotificationCounter&) = delete;
    NotificationCounter& operator=(const NotificationCounter&) = delete;

    int count = 0;
    tw::NotificationCenter::Token token;
};

} // namespace TestSupport
