#pragma once

#include <QByteArray>
#include <QUrl>
#include <chrono>

namespace tw {

// Fetches the bytes of a picture that a document names by an http or https address.
//
// The fetch is synchronous on the calling thread, which must not be the application's main
// thread: called there (or without an application object) it refuses at once and returns
// nothing, so a slow or silent server can never freeze the interface. On a worker thread it
// runs a local event loop and gives up when the whole transfer takes longer than the timeout
// or the body would exceed the size cap; a build thus waits at most the timeout per picture.
//
// Only http and https are fetched; redirects are followed at most five times and never from
// https to http. The network stack is loaded with a module (pagination/network) on the first
// fetch; without the module nothing is fetched.
class RemoteImageFetcher {
public:
    struct Limits {
        std::chrono::milliseconds timeout { 10000 };
        qint64 maximumBytes = 20 * 1024 * 1024;
    };

    // Process-wide limits; tests shorten them. Safe to read and set from any thread.
    static Limits limits();
    static void setLimits(const Limits& limits);

    // The body of a successful (2xx) response, or a null array on refusal, failure, timeout or
    // an oversized body.
    static QByteArray fetch(const QUrl& url);
};

} // namespace tw
