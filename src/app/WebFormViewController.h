#pragma once

#include "ui/WebViewController.h"

#include <QSizeF>
#include <QUrl>

#include <functional>

namespace tw {

class UserDefaults;
class WebFormLoader;

// A window that shows a form of the maker's web site (the feedback and support windows).
// Each time the view is about to show, the window gets its fixed size and is centred on the main
// screen; each time it has appeared, the loading page of the resources shows under the title
// "Loading..." and WebFormLoader starts its probe. Once the site answers, the title becomes the
// form's title and the form follows: shown in the script-less web view, or, when it needs
// scripts, handed to the user's browser (the opener; by default Workspace::openURL), with a
// note and a link in the view. Offline, or with no hosts configured, the loading page stays.
class WebFormViewController : public WebViewController {
    Q_OBJECT

public:
    struct Form {
        QSizeF frameSize;
        QString title; // the title once the form loads
        QString path; // the form's path on the web service host
    };
    using Opener = std::function<bool(const QUrl& url)>;

    WebFormViewController(Form form, UserDefaults& defaults, QObject* parent = nullptr);
    ~WebFormViewController() override;

    static QString loadingTitle(); // "Loading..."
    static QString loadingPageResource(); // ":/web/loadingIndex.html"

    WebFormLoader& loader() const { return *m_loader; }
    const Form& form() const { return m_form; }
    // The address of the last page shown or handed to the browser; empty before.
    QUrl shownURL() const { return m_shownURL; }

    void setOpener(Opener opener) { m_opener = std::move(opener); }

    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

protected:
    void loadLoadingPage();

private:
    void setWindowTitle(const QString& title);

    Form m_form;
    WebFormLoader* m_loader = nullptr;
    Opener m_opener;
    QUrl m_shownURL;
};

} // namespace tw
