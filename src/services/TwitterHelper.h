#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace tw {

class UserDefaults;

// Composes a short public post about the user's writing and opens the micro-blogging service's
// post composer, "<composer host>/intent/tweet?text=<text>&url=<product page>", in the default
// browser. Both hosts are settings ("PostComposerHost", "WebServiceHost"); while either is empty
// nothing is opened.
class TwitterHelper {
public:
    TwitterHelper() = delete;

    using Opener = std::function<void(const QUrl& url)>;

    // Opens the composer for `text`. `urlCode` is accepted and not used. `open` defaults to the
    // desktop's browser.
    static void tweet(
        const QString& text, const QString& urlCode, const UserDefaults& defaults, const Opener& open = {});
    static void tweetSuccess(
        int durationInMinutes, int wordCount, const UserDefaults& defaults, const Opener& open = {});

    // "Done! I wrote N words in this M minute." or, for a negative count, "Done! I cut N ...".
    static QString successText(int durationInMinutes, int wordCount);

    // The composer address on `composerHost` for `text`, with `productPage` as the link; an invalid
    // URL when either address is unusable. The text is percent-encoded so that every character
    // reaches the service as written ("&", "=", "+" and "#" included).
    static QUrl composerURL(const QString& text, const QUrl& composerHost, const QUrl& productPage);
};

} // namespace tw
