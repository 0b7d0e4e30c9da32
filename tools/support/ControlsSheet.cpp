/*
 * Builds a widget that shows a theme's custom controls as a grid, one kind per row and one
 * interaction state per column, with a row of goal rings at the end. The constructor does the
 * whole job: it sets the palette, describes the rows in a table of factories, then makes a fresh
 * control for each cell, places it and hands it to applyState. That function imitates the user
 * with synthetic events, attributes or direct setters, depending on the control. Positions are
 * absolute, carried down the sheet by a running y, and the widget is finally resized to what was
 * placed.
 */
#include "ControlsSheet.h"

#include "platform/widgets/AwakeFromNib.h"
#include "ui/ActionButton.h"
#include "ui/AquaTextField.h"
#include "ui/BinButton.h"
#include "ui/CloseButton.h"
#include "ui/CustomHeaderLabel.h"
#include "ui/CustomSearchField.h"
#include "ui/DotView.h"
#include "ui/EditorButton.h"
#include "ui/ExportButton.h"
#include "ui/FieldTextView.h"
#include "ui/FilledCloseButton.h"
#include "ui/FilterButton.h"
#include "ui/FilterLinksButton.h"
#include "ui/FilterNotesButton.h"
#include "ui/FilterReferenceLinksButton.h"
#include "ui/FilterSectionHeaderButton.h"
#include "ui/GoalCancel.h"
#include "ui/LocationsButton.h"
#include "ui/NavButton.h"
#include "ui/NavShowHideButton.h"
#include "ui/PlaceholderActionButton.h"
#include "ui/PopUpButton.h"
#include "ui/PreviewButton.h"
#include "ui/ProgressCircle.h"
#include "ui/SavePDFButton.h"
#include "ui/ScratchpadButton.h"
#include "ui/SettingsButton.h"
#include "ui/SprintAnnounceButton.h"
#include "ui/StatisticsButton.h"
#include "ui/TemplateButton.h"
#include "ui/TextButton.h"
#include "ui/TwitterIconButton.h"
#include "ui/model/Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace tw {

namespace {

enum class State { normal, hover, pressed, disabled };
// Column order. The headings in the constructor are a separate list and have to follow the same
// order.
constexpr State states[] = { State::normal, State::hover, State::pressed, State::disabled };

constexpr int labelWidth = 190;
// Has to exceed the widest cell, the 156-pixel goal ring, or neighbouring columns would touch.
constexpr int columnWidth = 170;
constexpr int margin = 12;

void sendEnter(QWidget* widget)
{
    // The centre in the widget's own coordinates, so the control must have its final size by now.
    // sendEvent delivers at once, which allows the event to live on the stack and the control to
    // react before this returns.
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent enter(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &enter);
}

void sendPress(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    // The left button appears twice: as the one that caused the event and as the one held down. No
    // release follows, so the control stays pressed.
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Puts a control into a state the way a user would.
void applyState(QWidget* control, State state)
{
    // Runs for every state, before any event reaches the control.
    awakeViewsFromNib(control);
    switch (state) {
    case State::normal:
        break;
    case State::hover:
        // QWidget::underMouse() reads this attribute, so a control that asks for it while painting
        // also sees the pointer, wherever the real cursor is.
        control->setAttribute(Qt::WA_UnderMouse);
        sendEnter(control);
        break;
    case State::pressed:
        // A real press happens with the pointer over the control, so the pressed state builds on
        // the hover state.
        control->setAttribute(Qt::WA_UnderMouse);
        sendEnter(control);
        if (qobject_cast<QComboBox*>(control))
            break; // a press would open its menu
        // The first match wins. Ordinary buttons are set down directly, which emits no pressed or
        // clicked signal. SettingsButton is kept out of that branch and, like controls that are
        // neither button nor placeholder, gets a real mouse press in the last one.
        if (auto* button = qobject_cast<QAbstractButton*>(control);
            button && !qobject_cast<SettingsButton*>(control))
            button->setDown(true);
        else if (auto* placeholder = qobject_cast<PlaceholderActionButton*>(control))
            placeholder->setActive(true); // its press colour is gone before any paint
        else
            sendPress(control);
        break;
    case State::disabled:
        control->setEnabled(false);
        break;
    }
}

} // namespace

ControlsSheet::ControlsSheet(const Theme& theme, QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    // Works on a copy and sets it once. Child widgets inherit these colours for the roles they do
    // not set themselves.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.backgroundColor());
    palette.setColor(QPalette::WindowText, theme.textColor());
    palette.setColor(QPalette::Base, theme.backgroundColor());
    palette.setColor(QPalette::Text, theme.textColor());
    palette.setColor(QPalette::Button, theme.sidebarBackgroundColor());
    palette.setColor(QPalette::ButtonText, theme.sidebarTextColor());
    setPalette(palette);

    const auto colourButton = [&](ActivatableButton* button) {
        button->setInactiveColor(theme.inactiveColor());
        button->setActiveColor(theme.themePrimaryColor());
    };
    struct Row {
        QString name;
        QSize size;
        // Called once per state, so it must return a new widget each time. The caller gives it a
        // parent, which then owns it.
        std::function<QWidget*()> make;
    };
    // Generic so that it accepts any button class that can be coloured above; the cast gives the
    // different classes one return type.
    const auto icon = [&](auto* button) {
        colourButton(button);
        return static_cast<QWidget*>(button);
    };
    // The factories capture theme and the helpers by reference, which holds because they are
    // called within this constructor and not kept.
    const QList<Row> rows = {
        { QStringLiteral("NavButton"), { 40, 40 }, [&] { return icon(new NavButton); } },
        { QStringLiteral("BinButton"), { 40, 40 }, [&] { return icon(new BinButton); } },
        { QStringLiteral("StatisticsButton"), { 40, 40 }, [&] { return icon(new StatisticsButton); } },
        { QStringLiteral("LocationsButton"), { 40, 40 }, [&] { return icon(new LocationsButton); } },
        { QStringLiteral("ScratchpadButton"), { 40, 40 }, [&] { return icon(new ScratchpadButton); } },
        { QStringLiteral("EditorButton"), { 40, 40 }, [&] { return icon(new EditorButton); } },
        { QStringLiteral("PreviewButton"), { 40, 40 }, [&] { return icon(new PreviewButton); } },
        { QStringLiteral("ExportButton"), { 22, 22 }, [&] { return icon(new ExportButton); } },
        { QStringLiteral("NavShowHideButton"), { 22, 22 }, [&] { return icon(new NavShowHideButton); } },
        { QStringLiteral("FilterSectionHeaderButton"), { 22, 22 },
            [&] { return icon(new FilterSectionHeaderButton); } },
        { QStringLiteral("FilterNotesButton"), { 22, 22 }, [&] { return icon(new FilterNotesButton); } },
        { QStringLiteral("FilterLinksButton"), { 21, 21 }, [&] { return icon(new FilterLinksButton); } },
        { QStringLiteral("FilterReferenceLinksButton"), { 21, 21 },
            [&] { return icon(new FilterReferenceLinksButton); } },
        { QStringLiteral("CloseButton"), { 14, 14 }, [&] { return icon(new CloseButton); } },
        { QStringLiteral("GoalCancel"), { 14, 14 }, [&] { return icon(new GoalCancel); } },
        { QStringLiteral("FilterButton (invisible)"), { 22, 22 }, [&] { return icon(new FilterButton); } },
        { QStringLiteral("SprintAnnounceButton"), { 113, 34 },
            [&] { return icon(new SprintAnnounceButton); } },
        { QStringLiteral("TwitterIconButton"), { 14, 14 }, [] { return new TwitterIconButton; } },
        { QStringLiteral("ActionButton outlined"), { 108, 27 },
            [&] {
                auto* button = new ActionButton;
                button->setIsFilled(false);
                button->setText(QStringLiteral("Open File"));
                return static_cast<QWidget*>(button);
            } },
        { QStringLiteral("ActionButton filled"), { 108, 27 },
            [&] {
                auto* button = new ActionButton;
                button->setIsFilled(true);
                button->setText(QStringLiteral("New Document"));
                return static_cast<QWidget*>(button);
            } },
        { QStringLiteral("PlaceholderActionButton"), { 108, 27 },
            [&] {
                auto* button = new PlaceholderActionButton;
                button->setIsFilled(false);
                button->setText(QStringLiteral("Add Goal"));
                return static_cast<QWidget*>(button);
            } },
        { QStringLiteral("SavePDFButton"), { 108, 27 },
            [&] {
                auto* button = new SavePDFButton;
                button->setText(QStringLiteral("Save As PDF"));
                return static_cast<QWidget*>(button);
            } },
        { QStringLiteral("SettingsButton"), { 40, 40 },
            [&] {
                // Gets just the inactive colour, so it bypasses the icon helper, which would set
                // an active one too.
                auto* button = new SettingsButton;
                button->setInactiveColor(theme.inactiveColor());
                return static_cast<QWidget*>(button);
            } },
        { QStringLiteral("FilledCloseButton"), { 24, 24 }, [] { return new FilledCloseButton; } },
        { QStringLiteral("DotView"), { 40, 10 },
            [&] {
                auto* dot = new DotView;
                dot->setColor(theme.themePrimaryColor());
                return static_cast<QWidget*>(dot);
            } },
        { QStringLiteral("TextButton"), { 140, 24 },
            [&] {
                auto* button = new TextButton;
                button->setText(QStringLiteral("Screenplay"));
                button->setTextColor(theme.inactiveColor());
                return static_cast<QWidget*>(button);
            } },
        { QStringLiteral("TemplateButton"), { 140, 24 },
            [&] {
                auto* button = new TemplateButton;
                button->setText(QStringLiteral("Template"));
                button->setTextColor(theme.inactiveColor());
                return static_cast<QWidget*>(button);
            } },
        { QStringLiteral("PopUpButton + cell"), { 120, 25 },
            [&] {
                auto* popUp = new PopUpButton;
                popUp->addItems({ QStringLiteral("words"), QStringLiteral("pages") });
                // The cell is handed over as a unique_ptr, so the pop-up takes ownership of it.
                popUp->setCell(std::make_unique<PopUpButtonCell>());
                return static_cast<QWidget*>(popUp);
            } },
        { QStringLiteral("CustomSearchField"), { 150, 24 },
            [&] {
                auto* field = new CustomSearchField;
                field->setPlaceholderString(QStringLiteral("Search"));
                field->setPlaceholderTextColor(theme.binActiveTextColor());
                return static_cast<QWidget*>(field);
            } },
        // The same field with a placeholder colour that shows on its white background: the
        // panels' colour (bin text on the active bin cell) is white in every shipped theme.
        { QStringLiteral("CustomSearchField (text)"), { 150, 24 },
            [&] {
                auto* field = new CustomSearchField;
                field->setPlaceholderString(QStringLiteral("Search"));
                field->setPlaceholderTextColor(Qt::black);
                return static_cast<QWidget*>(field);
            } },
        { QStringLiteral("AquaTextField"), { 80, 22 },
            [&] {
                auto* field = new AquaTextField;
                field->setText(QStringLiteral("1200"));
                return static_cast<QWidget*>(field);
            } },
        { QStringLiteral("FieldTextView"), { 150, 44 },
            [&] {
                auto* field = new FieldTextView;
                field->setPlainText(QStringLiteral("Title: Big Fish"));
                return static_cast<QWidget*>(field);
            } },
        { QStringLiteral("CustomHeaderLabel"), { 150, 22 },
            [&] {
                auto* label = new CustomHeaderLabel(QStringLiteral("CHARACTERS"));
                label->setBorderColor(theme.sidebarBorderColor());
                // Overrides one role for this label alone; the sheet's own text colour would
                // otherwise apply to it.
                QPalette labelPalette = label->palette();
                labelPalette.setColor(QPalette::WindowText, theme.sidebarTextColor());
                label->setPalette(labelPalette);
                return static_cast<QWidget*>(label);
            } },
    };

    const auto addLabel = [&](const QString& text, int x, int y, int width, int height, bool bold) {
        auto* label = new QLabel(text, this);
        QFont font = label->font();
        // Set in pixels like the row heights, so the captions fit whatever the screen's
        // resolution.
        font.setPixelSize(12);
        font.setBold(bold);
        label->setFont(font);
        label->setGeometry(x, y, width, height);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };

    int y = margin;
    addLabel(theme.name(), margin, y, labelWidth, 20, true);
    const QStringList headings = { QStringLiteral("normal"), QStringLiteral("hover"),
        QStringLiteral("pressed"), QStringLiteral("disabled") };
    // The columns start at x 202, 372, 542 and 712.
    for (int column = 0; column < 4; ++column)
        addLabel(headings[column], margin + labelWidth + column * columnWidth, y, columnWidth, 20, true);
    y += 28;

    for (const Row& row : rows) {
        // Low controls still get 20 pixels so that the caption fits, and are centred in them: the
        // 10-pixel DotView sits 5 pixels down, a 14-pixel button 3.
        const int height = std::max(row.size.height(), 20);
        addLabel(row.name, margin, y, labelWidth, height, false);
        for (int column = 0; column < 4; ++column) {
            // A new control for each column, because a state once applied is not undone.
            QWidget* control = row.make();
            control->setParent(this);
            // Must come before applyState, whose events are aimed at the centre of the control.
            control->setGeometry(margin + labelWidth + column * columnWidth,
                y + (height - row.size.height()) / 2, row.size.width(), row.size.height());
            applyState(control, states[column]);
        }
        y += height + 10;
    }

    // The goal ring in its statuses.
    const struct {
        const char* caption;
        ProgressCircle::Status status;
        double progress;
    } rings[] = {
        { "ready", ProgressCircle::Status::ready, 0 },
        { "active 0.003", ProgressCircle::Status::active, 0.003 },
        { "active 0.65", ProgressCircle::Status::active, 0.65 },
        { "success 1.25", ProgressCircle::Status::success, 1.25 },
    };
    addLabel(QStringLiteral("ProgressCircle"), margin, y, labelWidth, 156, false);
    for (int column = 0; column < 4; ++column) {
        auto* circle = new ProgressCircle(this);
        circle->setGeometry(margin + labelWidth + column * columnWidth, y, 156, 156);
        circle->setStatus(rings[column].status);
        // The status is given by the table and not worked out from the progress, so the two have
        // to be kept consistent there; the success ring has a progress above 1.
        circle->setColor(theme.themePrimaryColor());
        circle->setSuccessColor(theme.themeSecondaryColor());
        circle->setProgress(rings[column].progress);
        addLabel(QString::fromLatin1(rings[column].caption), margin + labelWidth + column * columnWidth,
            y + 158, columnWidth, 16, false);
    }
    // The caption ends at 158 + 16 = 174 below the ring's top, inside the 180 reserved here before
    // the margin.
    y += 156 + 24 + margin;
    // The width comes to 12 + 190 + 4 × 170 + 12 = 894 pixels, and y already includes the bottom
    // margin.
    resize(margin + labelWidth + 4 * columnWidth + margin, y);
}

} // namespace tw
