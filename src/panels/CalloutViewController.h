#pragma once

#include "panels/CalloutButton.h"
#include "panels/model/CalloutTemplate.h"
#include "platform/widgets/ViewController.h"

#include <QLabel>
#include <QPointer>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;

namespace tw {

// One callout card of the launch window, in one of three layouts (the scenes of the card tabs):
// texts only, texts with a price, or with an image. Each layout has the same seven parts:
// the content view that fades in, the button, and the price, headline, subheadline, body and
// image fields (a layout may place some of them out of the way; all are filled by the same
// rule, see CalloutCardPlan).
//
// The card fills its fields and fades in when it appears with a template while `shouldAnimate`
// is set: the content is transparent until then, and 0.1 s after the appearance it fades to
// opaque over 0.2 s, after which `shouldAnimate` is cleared. A card that has faded in keeps its
// texts when it is given another template; only a card without a template starts over.
//
// The image is fetched only from http and https addresses (CalloutImageLoader); until it
// arrives, and when it does not, the image field shows nothing.
//
// The button opens the card's web address (http or https only) in the browser, else runs the
// action "getting-started" (the getting-started window; the launch window stays open), else
// beeps. Main thread only.
class CalloutViewController : public ViewController {
    Q_OBJECT

public:
    enum class Layout {
        Plain, // "CalloutTemplate1"
        Priced, // "CalloutTemplate2"
        Image, // "CalloutTemplate3"
    };

    explicit CalloutViewController(Layout layout, QObject* parent = nullptr);
    ~CalloutViewController() override;

    Layout layout() const { return m_layout; }

    QWidget* contentView() const { return m_contentView.data(); }
    CalloutButton* mainButton() const { return m_mainButton.data(); }
    QLabel* priceField() const { return m_priceField.data(); }
    QLabel* headlineField() const { return m_headlineField.data(); }
    QLabel* subheadlineField() const { return m_subheadlineField.data(); }
    QLabel* bodyField() const { return m_bodyField.data(); }
    QLabel* imageView() const { return m_imageView.data(); }

    // The card this controller shows (`template` is a keyword here). Setting it changes no field.
    const std::optional<CalloutTemplate>& calloutTemplate() const { return m_template; }
    void setCalloutTemplate(std::optional<CalloutTemplate> card) { m_template = std::move(card); }
    bool shouldAnimate() const { return m_shouldAnimate; }
    // The content view's opacity, 0 to 1.
    qreal contentAlpha() const;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

    // Fills the fields from `card` (see CalloutCardPlan) and starts fetching its image.
    void loadTemplate(const CalloutTemplate& card);

    // Actions.
    void closeLaunchScreen();
    void triggerButtonAction();
    void launchGettingStarted();
    // What launchGettingStarted runs: the running application installs its getting-started
    // window; nothing happens while none is installed.
    static void setGettingStartedAction(std::function<void()> action);

    // Scales the fade's delay and duration; 0 makes the fade complete on the next turn of the
    // event loop (tests).
    static void setAnimationDurationScale(double scale);

Q_SIGNALS:
    // The fade-in completed (shouldAnimate is false now).
    void fadedIn();
    // The image of the card arrived (or did not: the image field then stays empty).
    void imageLoadFinished(bool loaded);

protected:
    void loadView() override;

private:
    void setContentAlpha(qreal alpha);
    void fadeIn();

    Layout m_layout;
    QPointer<QWidget> m_contentView;
    QPointer<CalloutButton> m_mainButton;
    QPointer<QLabel> m_priceField;
    QPointer<QLabel> m_headlineField;
    QPointer<QLabel> m_subheadlineField;
    QPointer<QLabel> m_bodyField;
    QPointer<QLabel> m_imageView;
    QPointer<QGraphicsOpacityEffect> m_opacity;
    // The requester of the image on the way; replaced by each new card, so a late picture of an
    // earlier card is dropped.
    QPointer<QObject> m_imageRequest;
    std::optional<CalloutTemplate> m_template;
    bool m_shouldAnimate = true;
};

} // namespace tw
