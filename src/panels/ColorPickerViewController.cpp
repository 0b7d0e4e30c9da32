/*
 * Builds a row of clickable circles and turns a click into a highlight choice for one character.
 * Every circle gets the same action, selectColor(), which reads the colour or the clear mark from
 * the circle itself, passes it on with the character's name and then closes the popover. Document,
 * name and popover are read at click time, so values set after the view has loaded still count.
 */
#include "panels/ColorPickerViewController.h"

#include "common/ColorHex.h"
#include "documents/Document.h"
#include "panels/CharacterHighlightView.h"
#include "panels/model/CharacterHighlighting.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/Popover.h"

#include <QHBoxLayout>

namespace tw {

namespace {

constexpr int circleSize = 20;

} // namespace

ColorPickerViewController::ColorPickerViewController(QObject* parent)
    : ViewController(parent)
{
}

ColorPickerViewController::~ColorPickerViewController() = default;

QList<QColor> ColorPickerViewController::offeredColors()
{
    // Built on the first call and shared by later ones.
    static const QList<QColor> colors = [] {
        QList<QColor> list;
        for (const char16_t* hex :
            { u"f4d35e", u"f29e4c", u"e8615a", u"e07bb8", u"9f7fe0", u"5fa8e8", u"5cc48f" })
            list.append(colorFromHex(QString::fromUtf16(hex), 1));
        return list;
    }();
    return colors;
}

QList<CharacterHighlightView*> ColorPickerViewController::circles() const
{
    QList<CharacterHighlightView*> list;
    for (const QPointer<CharacterHighlightView>& circle : m_circles)
        if (circle)
            list.append(circle.data());
    return list;
}

void ColorPickerViewController::loadView()
{
    auto* view = new QWidget;
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    const auto addCircle = [&](CharacterHighlightView* circle) {
        circle->setFixedSize(circleSize, circleSize);
        // The weak guard hands selectColor() a null pointer, not a dangling one, if the circle has
        // been deleted.
        circle->setAction(
            [this, guard = QPointer<CharacterHighlightView>(circle)] { selectColor(guard.data()); });
        row->addWidget(circle);
        m_circles.append(circle);
    };
    for (const QColor& color : offeredColors()) {
        auto* circle = new CharacterHighlightView(view);
        circle->setFillColor(color);
        circle->setToolTip(color.name());
        addCircle(circle);
    }
    // Added after the colours, which keeps it last in circles().
    auto* clear = new CharacterHighlightView(view);
    clear->setShouldClear(true);
    clear->setToolTip(tr("No Highlight"));
    addCircle(clear);
    setView(view);
    awakeViewsFromNib(view);
}

void ColorPickerViewController::selectColor(QObject* sender)
{
    if (auto* circle = qobject_cast<CharacterHighlightView*>(sender); circle && m_parentDocument) {
        // An empty optional stands for removing the colour.
        CharacterHighlighting::chooseColor(m_parentDocument.data(), m_characterName,
            circle->shouldClear() ? std::nullopt : std::optional<QColor>(circle->fillColor()));
    }
    // The member is cleared before closing, so a call arriving during performClose() finds no
    // popover to close again.
    if (Popover* shown = m_popover.data()) {
        m_popover = nullptr;
        shown->performClose();
    }
}

} // namespace tw
