/*
 * Builds a card's widgets, fills them from a template and fades the content in.
 * setCalloutTemplate() only stores the card; viewDidAppear() passes it to loadTemplate() and
 * schedules fadeIn(), as long as m_shouldAnimate is set. The image takes its own path:
 * loadTemplate() starts a fetch tied to a requester object, and deleting that object drops the
 * fetch. Button clicks act on the stored template.
 */
#include "panels/CalloutViewController.h"

#include "panels/CalloutButton.h"
#include "panels/model/CalloutCardPlan.h"
#include "panels/model/CalloutImageLoader.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/Workspace.h"
#include "ui/model/ColorContrast.h"
#include "ui/model/Delay.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace tw {

namespace {

// Shared by all cards. At 0.5 the delay becomes 0.05 s and the fade 100 ms.
double g_animationDurationScale = 1.0;

constexpr double fadeDelaySeconds = 0.1;
constexpr int fadeMilliseconds = 200;
constexpr int imageHeight = 120;

// One manager for every card's image; it lives as long as the application object.
QNetworkAccessManager* imageNetwork()
{
    // The application object owns the manager; the QPointer turns null when that object goes, so a
    // later call creates a new one instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> network;
    if (!network)
        network = new QNetworkAccessManager(QCoreApplication::instance());
    return network.data();
}

QLabel* makeField(QWidget* parent, const QString& name, int pixelSize, bool bold, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Shows card texts literally; by default a QLabel guesses the format and would render markup
    // found in them.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Puts `text` into `field` and shows it, or hides the field without text.
void fill(QLabel* field, const std::optional<QString>& text)
{
    if (!field)
        return;
    // An empty but present text still shows the field. Without a text the field is only hidden and
    // keeps its old contents.
    if (text)
        field->setText(*text);
    field->setVisible(text.has_value());
}

std::function<void()>& gettingStartedAction()
{
    static std::function<void()> action;
    return action;
}

} // namespace

CalloutViewController::CalloutViewController(Layout layout, QObject* parent)
    : ViewController(parent)
    , m_layout(layout)
{
}

CalloutViewController::~CalloutViewController()
{
    // The image callback captures this. As a child, the requester would otherwise go only in
    // ~QObject, after this class's members are destroyed.
    delete m_imageRequest.data();
}

void CalloutViewController::setAnimationDurationScale(double scale)
{
    g_animationDurationScale = scale < 0 ? 0 : scale;
}

void CalloutViewController::loadView()
{
    auto* root = new QWidget;
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget(root);
    content->setObjectName(QStringLiteral("contentView"));
    m_contentView = content;
    // The effect sits on the content widget, which takes ownership of it, so the root itself is
    // not faded.
    m_opacity = new QGraphicsOpacityEffect(content);
    content->setGraphicsEffect(m_opacity);
    rootLayout->addWidget(content);

    const QColor ink(0x33, 0x33, 0x36);
    const QColor muted(0x6d, 0x6e, 0x72);
    // The launch window's blue is 2.7:1 on the card's white: the price and the button (caption
    // and outline) take it darkened until it reads there.
    const QColor accent = ColorContrast::shaded(QColor(0x2f, 0xaa, 0xd1), Qt::white);
    m_headlineField = makeField(content, QStringLiteral("headlineField"), 19, true, ink);
    m_subheadlineField = makeField(content, QStringLiteral("subheadlineField"), 13, true, muted);
    m_bodyField = makeField(content, QStringLiteral("bodyField"), 12, false, ink);
    m_priceField = makeField(
        content, QStringLiteral("priceField"), m_layout == Layout::Priced ? 30 : 15, true, accent);
    m_imageView = new QLabel(content);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setFixedHeight(imageHeight);
    // An explicit minimum overrides the label's size hint, which follows its pixmap; otherwise a
    // wide picture would keep the card from becoming narrower.
    m_imageView->setMinimumWidth(1);
    m_mainButton = new CalloutButton(content);
    m_mainButton->setObjectName(QStringLiteral("mainButton"));
    m_mainButton->setFixedSize(m_mainButton->sizeHint());
    m_mainButton->setInactiveColor(accent);
    // darker(125) divides the colour's HSV value by 1.25, so a value of 200 becomes 160.
    m_mainButton->setActiveColor(accent.darker(125));
    m_mainButton->setAction([this] { triggerButtonAction(); });

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    // The layouts differ only in where the price and the image stand. Every field is added in each
    // case, so loadTemplate() need not know the layout.
    switch (m_layout) {
    case Layout::Plain:
        column->addWidget(m_headlineField);
        column->addWidget(m_subheadlineField);
        column->addWidget(m_bodyField);
        column->addWidget(m_priceField);
        column->addWidget(m_imageView);
        break;
    case Layout::Priced:
        column->addWidget(m_priceField);
        column->addWidget(m_headlineField);
        column->addWidget(m_subheadlineField);
        column->addWidget(m_bodyField);
        column->addWidget(m_imageView);
        break;
    case Layout::Image:
        column->addWidget(m_imageView);
        column->addWidget(m_headlineField);
        column->addWidget(m_subheadlineField);
        column->addWidget(m_bodyField);
        column->addWidget(m_priceField);
        break;
    }
    // The stretch takes the spare height and keeps the button at the bottom, however many fields
    // are hidden.
    column->addStretch(1);
    column->addWidget(m_mainButton, 0, Qt::AlignHCenter);
    // Nothing shows before a card is loaded.
    for (QWidget* part : std::initializer_list<QWidget*> {
             m_headlineField, m_subheadlineField, m_bodyField, m_priceField, m_imageView, m_mainButton })
        part->hide();
    setView(root);
}

qreal CalloutViewController::contentAlpha() const
{
    // Reports opaque while no effect exists, as before the view is loaded.
    return m_opacity ? m_opacity->opacity() : 1.0;
}

void CalloutViewController::setContentAlpha(qreal alpha)
{
    if (m_opacity)
        m_opacity->setOpacity(alpha);
}

void CalloutViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setContentAlpha(0);
}

void CalloutViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // A card still due to fade is made transparent again; one that has faded in has the flag
    // cleared and stays visible.
    if (m_shouldAnimate)
        setContentAlpha(0);
}

void CalloutViewController::viewDidAppear()
{
    ViewController::viewDidAppear();
    if (!m_contentView)
        return;
    // Appearing without a card sets the flag again, so the next card given to this controller is
    // filled in and faded.
    if (!m_template) {
        m_shouldAnimate = true;
        return;
    }
    if (!m_shouldAnimate)
        return;
    // Filling comes before the delay, so the texts are in place when the content starts to show.
    // The flag stays set until the fade ends, so another call before then fills again and
    // schedules another fade.
    loadTemplate(*m_template);
    const QPointer<CalloutViewController> guard(this);
    delay(fadeDelaySeconds * g_animationDurationScale, [guard] {
        if (guard)
            guard->fadeIn();
    });
}

void CalloutViewController::fadeIn()
{
    if (!m_opacity)
        return;
    // No start value is set, so the animation runs from the current opacity and a repeated fade
    // does not jump back to transparent.
    auto* animation = new QPropertyAnimation(m_opacity, "opacity", this);
    animation->setDuration(int(fadeMilliseconds * g_animationDurationScale));
    animation->setEndValue(1.0);
    // Connected before start(), because an animation of zero duration can finish inside that call.
    connect(animation, &QPropertyAnimation::finished, this, [this] {
        m_shouldAnimate = false;
        Q_EMIT fadedIn();
    });
    // The animation deletes itself at the end; otherwise each fade would leave one behind as a
    // child of this controller.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CalloutViewController::viewDidDisappear()
{
    ViewController::viewDidDisappear();
}

void CalloutViewController::loadTemplate(const CalloutTemplate& card)
{
    const CalloutCardPlan plan = CalloutCardPlan::forTemplate(card);
    fill(m_headlineField, plan.headline);
    fill(m_subheadlineField, plan.subheadline);
    fill(m_bodyField, plan.body);
    if (m_mainButton) {
        if (plan.buttonTitle) {
            m_mainButton->setText(*plan.buttonTitle);
            m_mainButton->update();
        }
        m_mainButton->setVisible(plan.buttonTitle.has_value());
    }
    // A picture still on its way belongs to the card shown before.
    delete m_imageRequest.data();
    if (plan.image.isValid()) {
        if (m_imageView) {
            // Removes the previous picture, so it does not stand beside the new texts while the
            // fetch runs.
            m_imageView->clear();
            m_imageView->show();
            auto* request = new QObject(this);
            // Stored before the load begins, so that the next card or the destructor can find the
            // requester and delete it.
            m_imageRequest = request;
            const QPointer<QLabel> imageView = m_imageView;
            const bool started
                = CalloutImageLoader(imageNetwork())
                      .load(plan.image, request, [this, request, imageView](const QImage& image) {
                          if (imageView && !image.isNull()) {
                              // Keeps both sides at least 1, since scaling to an empty size gives
                              // a null pixmap. The picture is fitted inside the room: 400 by 300
                              // in a label of 280 by 120 becomes 160 by 120, and smaller pictures
                              // are enlarged.
                              const QSize room(qMax(1, imageView->width()), qMax(1, imageView->height()));
                              imageView->setPixmap(QPixmap::fromImage(image).scaled(
                                  room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                          }
                          // Deletion waits for the event loop, as the loader may still be using
                          // the requester while this callback runs.
                          request->deleteLater();
                          Q_EMIT imageLoadFinished(!image.isNull());
                      });
            // With no fetch under way the requester is freed at once, which also sets
            // m_imageRequest to null.
            if (!started)
                delete request;
        }
        return;
    }
    // A hidden label takes no room in the column, so a card without a picture has no blank band of
    // 120 pixels.
    if (m_imageView)
        m_imageView->hide();
    if (plan.fillsPrice)
        fill(m_priceField, plan.price);
}

void CalloutViewController::triggerButtonAction()
{
    if (!m_template)
        return;
    switch (m_template->buttonChoice()) {
    case CalloutTemplate::ButtonChoice::OpenURL:
        Workspace::shared().openURL(m_template->openableButtonURL());
        return;
    case CalloutTemplate::ButtonChoice::GettingStarted:
        launchGettingStarted();
        return;
    case CalloutTemplate::ButtonChoice::Beep:
        SoundPlayer::shared().beep();
        return;
    }
}

void CalloutViewController::setGettingStartedAction(std::function<void()> action)
{
    // Replaces the action for all cards; an empty function uninstalls it.
    gettingStartedAction() = std::move(action);
}

void CalloutViewController::launchGettingStarted()
{
    // Calling an empty std::function would throw, so a click with nothing installed ends here.
    if (gettingStartedAction())
        gettingStartedAction()();
}

void CalloutViewController::closeLaunchScreen()
{
    if (Window* shown = window())
        shown->performClose();
}

} // namespace tw
