/*
 * Builds the table that the drawing contract tests loop over, packing each routine into a Routine
 * value whose callables hide the differences in parameters. all() fills it once: rows from a macro
 * for the plain frame-and-colour routines, corrections to a few of them, then entries put together
 * by hand. Parts left null or empty tell the tests what a routine lacks. A new entry comes under
 * every parameterised test without further work, provided its defaults and the colours it leaves
 * behind are stated exactly.
 */
#pragma once

#include "glyphery/CharacterHighlightStyleKit.h"
#include "glyphery/CloseBtn.h"
#include "glyphery/DodarIzoriz2017.h"
#include "glyphery/DrawingClass.h"
#include "glyphery/DrawingColor.h"
#include "glyphery/GettingStarted.h"
#include "glyphery/GoalProgress.h"
#include "glyphery/LaunchScreen.h"
#include "glyphery/LinksStyleKit.h"
#include "glyphery/MilestoneStyleKit.h"
#include "glyphery/PastGoal.h"
#include "glyphery/SelectionPill.h"
#include "glyphery/SprintStyleKitCombined.h"
#include "glyphery/UpdatedDodarIzoriz.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

using namespace tw;

// Every routine of the tag, button, ring and sprint drawings, with what the contract tests need:
// one native call with chosen arguments, the same call as a message (when the class has message
// forms), the call with no arguments and the call with every default spelled out as documented.
// Routines without a frame ignore the frame they are given.
namespace DrawingRoutines {

// Colours the calls use: distinct from every default and from each other.
inline QColor ink()
{
    return QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1);
}
// With a different colour for each parameter, a message that mixed up two colours would paint
// another picture than the native call.
inline QColor secondInk()
{
    return QColor::fromRgbF(0.9f, 0.5f, 0.1f, 1);
}
inline QColor thirdInk()
{
    return QColor::fromRgbF(0.3f, 0.7f, 0.2f, 1);
}

// draw, withDefaults and withDefaultsSpelledOut must be set for every entry, since the tests call
// them unchecked. An entry with a classObject also needs selector and message. Names must be
// unique because test names are made from them.
struct Routine {
    QString name; // "Class.routine"
    // Not owned: it points at the object that the class's classObject() returns, which has to
    // outlive the table.
    const DrawingClass* classObject; // null: no message form
    QString selector;
    QRectF designFrame; // null: the routine draws at fixed coordinates
    QRectF canvas; // for frameless routines: the area it paints
    std::function<void(const QRectF& frame)> draw;
    // Values follow the order of the selector's parts, and each must have the exact type that
    // perform expects.
    std::function<QVariantList(const QRectF& frame)> message;
    std::function<void()> withDefaults;
    std::function<void()> withDefaultsSpelledOut;
    // The native form given only its colour, where there is one; draws like draw(designFrame).
    std::function<void()> withColorOnly;
    // The fill and stroke colours `draw` leaves behind; nullopt: the context's are kept.
    std::optional<QColor> leavesFill;
    std::optional<QColor> leavesStroke;

    // QRectF is null only when width and height are both 0, so a design 1 wide and 20 high counts
    // as framed. A default-constructed rectangle is null, which makes an entry frameless when it
    // sets canvas alone.
    bool framed() const { return !designFrame.isNull(); }
};

inline QVariantList frameAndColor(const QRectF& frame, const QColor& color)
{
    return { QVariant(frame), QVariant(color) };
}

// A frame-and-colour routine with a message form.
inline Routine twoArguments(const QString& name, const DrawingClass& object, const QString& selector,
    const QRectF& design, void (*native)(const QRectF&, const QColor&), void (*withDefaults)(),
    void (*colorOnly)(const QColor&), const QColor& defaultColor, bool fills = true)
{
    // The drawing functions arrive as plain pointers, and the lambdas below copy them along with
    // the rectangle and colour. Nothing refers to this call's parameters once it has returned;
    // only the class object is kept by address.
    Routine routine;
    routine.name = name;
    routine.classObject = &object;
    routine.selector = selector;
    routine.designFrame = design;
    // draw and message must use the same colour, or the two forms could not give equal pictures.
    routine.draw = [native](const QRectF& frame) { native(frame, ink()); };
    routine.message = [](const QRectF& frame) { return frameAndColor(frame, ink()); };
    routine.withDefaults = withDefaults;
    // The design frame doubles as the routine's default frame here. A design that is not the
    // default would fail the defaults test.
    routine.withDefaultsSpelledOut = [native, design, defaultColor] { native(design, defaultColor); };
    routine.withColorOnly = [colorOnly] { colorOnly(ink()); };
    // Without fills, leavesFill stays nullopt and the state test expects the caller's fill to
    // survive.
    if (fills)
        routine.leavesFill = ink();
    return routine;
}

// Makes the printed name and the three calls from one pair of identifiers, so they cannot drift
// apart: CloseBtn and drawCloseButton with 12, 12 give "CloseBtn.drawCloseButton" and the frame
// (0, 0, 12, 12). The calls are wrapped in lambdas because a function pointer carries no default
// arguments, and the lambdas capture nothing so that they convert to pointers. Inside the body the
// word Routine means the macro parameter, not the struct.
#define TW_TWO_ARGUMENTS(Class, Routine, Selector, W, H, DefaultColor)                                       \
    twoArguments(                                                                                            \
        QStringLiteral(#Class "." #Routine), Class::classObject(), QStringLiteral(Selector),                 \
        QRectF(0, 0, W, H), [](const QRectF& f, const QColor& c) { Class::Routine(f, c); },                  \
        [] { Class::Routine(); }, [](const QColor& c) { Class::Routine(c); }, DefaultColor)

inline const std::vector<Routine>& all()
{
    // Built on the first call and kept until the program ends. Building it in a lambda lets the
    // vector be const.
    static const std::vector<Routine> routines = [] {
        // Default colours as the drawings document them, repeated here on purpose: the defaults
        // test compares pictures made with these against calls that leave the colour out. When a
        // default changes, its copy here has to follow.
        const QColor pureRed = QColor::fromRgbF(1, 0, 0, 1);
        const QColor orangeRed = QColor::fromRgbF(1, 0.149f, 0, 1);
        const QColor sprintBlue = QColor::fromRgbF(0.141f, 0.524f, 1, 1);
        const QColor white = QColor::fromRgbF(1, 1, 1, 1);
        // The two numbers of a row are the default width and height, and the last value is the
        // default colour. Each row starts out expecting ink() as the fill left behind and an
        // untouched stroke.
        std::vector<Routine> list = {
            TW_TWO_ARGUMENTS(LinksStyleKit, drawLinkTag, "drawLinkTagWithFrame:color:", 21, 21, pureRed),
            TW_TWO_ARGUMENTS(LinksStyleKit, drawImgTag, "drawImgTagWithFrame:color:", 21, 21, pureRed),
            TW_TWO_ARGUMENTS(LinksStyleKit, drawUrlTag, "drawUrlTagWithFrame:color:", 21, 21, pureRed),
            TW_TWO_ARGUMENTS(
                LinksStyleKit, drawCloudImgTag, "drawCloudImgTagWithFrame:color:", 21, 21, pureRed),
            TW_TWO_ARGUMENTS(
                LinksStyleKit, drawIncludeAliasTag, "drawIncludeAliasTagWithFrame:color:", 21, 21, pureRed),
            TW_TWO_ARGUMENTS(
                LinksStyleKit, drawIncludeTag, "drawIncludeTagWithFrame:color:", 21, 21, pureRed),
            TW_TWO_ARGUMENTS(CloseBtn, drawCloseButton, "drawCloseButtonWithFrame:color:", 12, 12, pureRed),
            TW_TWO_ARGUMENTS(DodarIzoriz2017, drawDodarizorizStartIcon,
                "drawDodarizorizStartIconWithFrame:color:", 40, 40, orangeRed),
            TW_TWO_ARGUMENTS(DodarIzoriz2017, drawDodarizorizStopIcon,
                "drawDodarizorizStopIconWithFrame:color:", 40, 40, orangeRed),
            TW_TWO_ARGUMENTS(DodarIzoriz2017, drawDodarizorizTwitterIcon,
                "drawDodarizorizTwitterIconWithFrame:color:", 40, 40, orangeRed),
            TW_TWO_ARGUMENTS(SprintStyleKitCombined, drawSprintAnnounceBtn,
                "drawSprintAnnounceBtnWithFrame:color:", 113, 34, sprintBlue),
            TW_TWO_ARGUMENTS(SprintStyleKitCombined, drawTwitterIcon, "drawTwitterIconWithFrame:color:", 14,
                14, sprintBlue),
            TW_TWO_ARGUMENTS(MilestoneStyleKit, drawMilestoneRing,
                "drawMilestoneRingWithFrame:sucessColor:", 27, 27, QColor::fromRgbF(0.574f, 0, 0, 1)),
            TW_TWO_ARGUMENTS(MilestoneStyleKit, drawMilestoneCancel,
                "drawMilestoneCancelWithFrame:color:", 16, 16, QColor::fromRgbF(0.931f, 0, 0, 1)),
        };
        // The Twitter icon of the sprint bar draws inside a saved state; nothing is left behind.
        for (Routine& routine : list) {
            // Rows are corrected by name because the macro has no slot for these fields. A renamed
            // row would miss its correction without any warning here, and the state test would
            // then expect the wrong colours.
            if (routine.name == QStringLiteral("DodarIzoriz2017.drawDodarizorizTwitterIcon"))
                routine.leavesFill.reset();
            // This button leaves its colour in the stroke as well as in the fill, so the fill set
            // by the macro row stays.
            if (routine.name == QStringLiteral("SprintStyleKitCombined.drawSprintAnnounceBtn"))
                routine.leavesStroke = ink();
        }

        {
            // withColorOnly stays empty, so the defaults test leaves out that comparison. With no
            // colour named as left behind, the caller's fill and stroke must both survive.
            Routine bar;
            bar.name = QStringLiteral("DodarIzoriz2017.drawDodarizorizBar");
            bar.classObject = &DodarIzoriz2017::classObject();
            bar.selector = QStringLiteral("drawDodarizorizBarWithFrame:color:color2:");
            bar.designFrame = QRectF(0, 0, 160, 40);
            bar.draw = [](const QRectF& f) { DodarIzoriz2017::drawDodarizorizBar(f, ink(), secondInk()); };
            bar.message = [](const QRectF& f) { return QVariantList { f, ink(), secondInk() }; };
            bar.withDefaults = [] { DodarIzoriz2017::drawDodarizorizBar(); };
            // The constants are captured by value because these lambdas run long after the
            // function that holds them has returned.
            bar.withDefaultsSpelledOut = [orangeRed] {
                DodarIzoriz2017::drawDodarizorizBar(
                    QRectF(0, 0, 160, 40), orangeRed, QColor::fromRgbF(0, 0, 0, 1));
            };
            list.push_back(bar);
        }
        // One entry for each state of the flag: false gives the "(Go)" entry and true the "(Stop)"
        // one, and the suffix keeps the test names apart.
        for (const bool active : { false, true }) {
            Routine goStop;
            goStop.name = QStringLiteral("SprintStyleKitCombined.drawSprintGoStopBtn(%1)")
                              .arg(active ? QStringLiteral("Stop") : QStringLiteral("Go"));
            goStop.classObject = &SprintStyleKitCombined::classObject();
            goStop.selector = QStringLiteral("drawSprintGoStopBtnWithFrame:color:textColor:timerActive:");
            goStop.designFrame = QRectF(0, 0, 113, 34);
            goStop.draw = [active](const QRectF& f) {
                SprintStyleKitCombined::drawSprintGoStopBtn(f, ink(), secondInk(), active);
            };
            goStop.message = [active](const QRectF& f) {
                return QVariantList { f, ink(), secondInk(), active };
            };
            goStop.withDefaults = [] { SprintStyleKitCombined::drawSprintGoStopBtn(); };
            // The default state is the inactive one, so both entries make the same defaults
            // comparison; their draw and message calls are what differ.
            goStop.withDefaultsSpelledOut = [sprintBlue, white] {
                SprintStyleKitCombined::drawSprintGoStopBtn(QRectF(0, 0, 113, 34), sprintBlue, white, false);
            };
            // The fill left behind is derived from ink() and is not ink() itself. It is computed
            // with the same helper, since the state test compares colours exactly.
            goStop.leavesFill = DrawingColor::highlight(ink(), 0.5);
            list.push_back(goStop);
        }
        {
            Routine viewAll;
            viewAll.name = QStringLiteral("SprintStyleKitCombined.drawSprintViewAll");
            viewAll.classObject = &SprintStyleKitCombined::classObject();
            viewAll.selector = QStringLiteral("drawSprintViewAllWithFrame:color:textColor:labelColor:");
            viewAll.designFrame = QRectF(0, 0, 86, 21);
            // Three different inks, so exchanging the text and label colours in the message would
            // change the picture.
            viewAll.draw = [](const QRectF& f) {
                SprintStyleKitCombined::drawSprintViewAll(f, ink(), secondInk(), thirdInk());
            };
            viewAll.message = [](const QRectF& f) {
                return QVariantList { f, ink(), secondInk(), thirdInk() };
            };
            viewAll.withDefaults = [] { SprintStyleKitCombined::drawSprintViewAll(); };
            viewAll.withDefaultsSpelledOut = [sprintBlue, white] {
                SprintStyleKitCombined::drawSprintViewAll(
                    QRectF(0, 0, 86, 21), sprintBlue, white, QColor::fromRgbF(0.8f, 0.32f, 0.32f, 1));
            };
            list.push_back(viewAll);
        }
        {
            // The null class object makes the message test skip this entry and the one without a
            // context leave out perform, so selector and message can stay empty.
            Routine full;
            full.name = QStringLiteral("CharacterHighlightStyleKit.drawHighlightcirclefull");
            full.classObject = nullptr;
            full.designFrame = QRectF(0, 0, 20, 20);
            full.draw
                = [](const QRectF& f) { CharacterHighlightStyleKit::drawHighlightcirclefull(f, ink()); };
            full.withDefaults = [] { CharacterHighlightStyleKit::drawHighlightcirclefull(); };
            full.withDefaultsSpelledOut = [] {
                CharacterHighlightStyleKit::drawHighlightcirclefull(
                    QRectF(0, 0, 20, 20), QColor::fromRgbF(0.8f, 0.32f, 0.32f, 1));
            };
            full.withColorOnly = [] { CharacterHighlightStyleKit::drawHighlightcirclefull(ink()); };
            full.leavesFill = ink();
            list.push_back(full);

            const QColor strokeDefault = QColor::fromRgbF(0.652f, 0.8f, 0.32f, 1);
            // The copy saves repeating the null class object and the 20 by 20 frame. Every
            // callable has to be replaced, though, or this entry would go on drawing the full
            // circle under another name.
            Routine empty = full;
            empty.name = QStringLiteral("CharacterHighlightStyleKit.drawHighlightcircleempty");
            empty.draw
                = [](const QRectF& f) { CharacterHighlightStyleKit::drawHighlightcircleempty(f, ink()); };
            empty.withDefaults = [] { CharacterHighlightStyleKit::drawHighlightcircleempty(); };
            empty.withDefaultsSpelledOut = [strokeDefault] {
                CharacterHighlightStyleKit::drawHighlightcircleempty(QRectF(0, 0, 20, 20), strokeDefault);
            };
            empty.withColorOnly = [] { CharacterHighlightStyleKit::drawHighlightcircleempty(ink()); };
            // The copy brought along ink() as the fill left behind. This routine leaves its colour
            // in the stroke instead, so one field is cleared and the other set.
            empty.leavesFill.reset();
            empty.leavesStroke = ink();
            list.push_back(empty);

            // Takes over the frame and both colour expectations from the entry above: fill kept,
            // stroke left as ink(). A change to those applies here too.
            Routine clear = empty;
            clear.name = QStringLiteral("CharacterHighlightStyleKit.drawHighlightclear");
            clear.draw = [](const QRectF& f) { CharacterHighlightStyleKit::drawHighlightclear(f, ink()); };
            clear.withDefaults = [] { CharacterHighlightStyleKit::drawHighlightclear(); };
            clear.withDefaultsSpelledOut = [strokeDefault] {
                CharacterHighlightStyleKit::drawHighlightclear(QRectF(0, 0, 20, 20), strokeDefault);
            };
            clear.withColorOnly = [] { CharacterHighlightStyleKit::drawHighlightclear(ink()); };
            list.push_back(clear);
        }
        {
            // No message form here either. The routine does have a colour-only call, which must
            // paint the same as draw with the 120 by 26 frame.
            Routine pill;
            pill.name = QStringLiteral("SelectionPill.drawPill");
            pill.classObject = nullptr;
            pill.designFrame = QRectF(0, 0, 120, 26);
            pill.draw = [](const QRectF& f) { SelectionPill::drawPill(f, ink()); };
            pill.withDefaults = [] { SelectionPill::drawPill(); };
            pill.withDefaultsSpelledOut
                = [] { SelectionPill::drawPill(QRectF(0, 0, 120, 26), QColor(Qt::black)); };
            pill.withColorOnly = [] { SelectionPill::drawPill(ink()); };
            pill.leavesFill = ink();
            list.push_back(pill);
        }
        const QColor ringDefault = QColor::fromRgbF(0.706f, 0.392f, 0.588f, 1);
        {
            // designFrame stays null, so framed() is false and the tests for moved and negative
            // frames skip this entry. The canvas is what sizes the picture: 156 by 156 becomes a
            // window of 176 by 176 with the margin of 10 on each side.
            Routine goal;
            goal.name = QStringLiteral("GoalProgress.drawGoalProgress");
            goal.classObject = nullptr;
            goal.canvas = QRectF(0, 0, 156, 156);
            goal.draw = [](const QRectF&) { GoalProgress::drawGoalProgress(ink(), true, 40); };
            goal.withDefaults = [] { GoalProgress::drawGoalProgress(); };
            // The -9 is the routine's documented default and has to be repeated as it is; the 40
            // used by draw is just a chosen value.
            goal.withDefaultsSpelledOut
                = [ringDefault] { GoalProgress::drawGoalProgress(ringDefault, true, -9); };
            list.push_back(goal);

            Routine past;
            past.name = QStringLiteral("PastGoal.drawPastGoalProgress");
            past.classObject = nullptr;
            past.canvas = QRectF(0, 0, 156, 156);
            past.draw = [](const QRectF&) { PastGoal::drawPastGoalProgress(ink(), true, 30); };
            past.withDefaults = [] { PastGoal::drawPastGoalProgress(); };
            past.withDefaultsSpelledOut
                = [ringDefault] { PastGoal::drawPastGoalProgress(ringDefault, true, 81); };
            // Unlike the entry before it, this routine leaves its colour as the fill. The other
            // one has to keep both of the caller's colours.
            past.leavesFill = ink();
            list.push_back(past);
        }
        {
            const QColor launchRed = QColor::fromRgbF(1, 0, 0, 1);
            const QColor launchText = QColor::fromRgbF(0.652f, 0.8f, 0.32f, 1);
            const QString started = QStringLiteral("Getting Started");
            // Makes four entries in all: two buttons, each outlined and filled. The default calls
            // are outlined, so both passes repeat the same defaults comparison.
            for (const bool filled : { false, true }) {
                Routine cta;
                cta.name = QStringLiteral("LaunchScreen.drawCtaButton(%1)")
                               .arg(filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
                cta.classObject = nullptr;
                cta.designFrame = QRectF(0, 0, 168, 36);
                cta.draw = [filled](const QRectF& f) {
                    LaunchScreen::drawCtaButton(f, ink(), secondInk(), QStringLiteral("Begin"), filled);
                };
                cta.withDefaults = [] { LaunchScreen::drawCtaButton(); };
                // The captures are copies, so the lambda still holds its colours and its label
                // after this block has ended.
                cta.withDefaultsSpelledOut = [=] {
                    LaunchScreen::drawCtaButton(QRectF(0, 0, 168, 36), launchRed, launchText, started, false);
                };
                cta.leavesStroke = ink();
                // Both variants leave ink() as the stroke, but only the filled one also leaves it
                // as the fill.
                if (filled)
                    cta.leavesFill = ink();
                list.push_back(cta);

                // Copied after the colours left behind are settled, so this entry inherits them,
                // including the fill that depends on the flag. Name, frame and callables are
                // replaced because they belong to the other button.
                Routine action = cta;
                action.name = QStringLiteral("LaunchScreen.drawActionButton(%1)")
                                  .arg(filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
                action.designFrame = QRectF(0, 0, 108, 27);
                // The last argument is 12 here and 11 in the default call, so this drawing does
                // not rest on the default.
                action.draw = [filled](const QRectF& f) {
                    LaunchScreen::drawActionButton(
                        f, ink(), secondInk(), QStringLiteral("Save PDF"), filled, 12);
                };
                action.withDefaults = [] { LaunchScreen::drawActionButton(); };
                action.withDefaultsSpelledOut = [=] {
                    LaunchScreen::drawActionButton(
                        QRectF(0, 0, 108, 27), launchRed, launchText, started, false, 11);
                };
                list.push_back(action);
            }
            // Starts from a fresh Routine instead of a copy, so no colour expectation is carried
            // over: fill and stroke must both come back as the caller set them.
            Routine cross;
            cross.name = QStringLiteral("LaunchScreen.drawCloseButton");
            cross.classObject = nullptr;
            cross.designFrame = QRectF(0, 0, 16, 16);
            cross.draw = [](const QRectF& f) { LaunchScreen::drawCloseButton(f, ink()); };
            cross.withDefaults = [] { LaunchScreen::drawCloseButton(); };
            cross.withDefaultsSpelledOut
                = [launchRed] { LaunchScreen::drawCloseButton(QRectF(0, 0, 16, 16), launchRed); };
            cross.withColorOnly = [] { LaunchScreen::drawCloseButton(ink()); };
            list.push_back(cross);
        }
        {
            // These drawings take a frame and no colour. What they leave as the fill is therefore
            // a fixed colour of their own, given in the last column, and not ink().
            const struct {
                const char* name;
                const char* selector;
                void (*draw)(const QRectF&);
                // A separate pointer is needed for the call without arguments, because calling
                // through draw would require a frame even where the function has a default one.
                void (*withDefaults)();
                QRectF design;
                QColor lastColour;
            } marks[] = {
                { "GettingStarted.drawGsDotReady", "drawGsDotReadyWithFrame:",
                    &GettingStarted::drawGsDotReady, [] { GettingStarted::drawGsDotReady(); },
                    QRectF(0, 0, 24, 24), QColor::fromRgbF(0.388f, 0.455f, 0.537f, 1) },
                { "GettingStarted.drawGsDotActive", "drawGsDotActiveWithFrame:",
                    &GettingStarted::drawGsDotActive, [] { GettingStarted::drawGsDotActive(); },
                    QRectF(0, 0, 24, 24), QColor::fromRgbF(0.184f, 0.667f, 0.82f, 1) },
                { "GettingStarted.drawGsDotCompleted", "drawGsDotCompletedWithFrame:",
                    &GettingStarted::drawGsDotCompleted, [] { GettingStarted::drawGsDotCompleted(); },
                    QRectF(0, 0, 24, 24), QColor::fromRgbF(1, 1, 1, 1) },
                { "GettingStarted.drawGsLine", "drawGsLineWithFrame:", &GettingStarted::drawGsLine,
                    [] { GettingStarted::drawGsLine(); }, QRectF(0, 0, 1, 20),
                    QColor::fromRgbF(0.584f, 0.596f, 0.604f, 1) },
            };
            for (const auto& mark : marks) {
                Routine routine;
                routine.name = QString::fromLatin1(mark.name);
                routine.classObject = &GettingStarted::classObject();
                routine.selector = QString::fromLatin1(mark.selector);
                routine.designFrame = mark.design;
                // Pointer and rectangle are copied out first because mark refers into a local
                // array. A lambda that held on to mark itself would dangle once the table is
                // built.
                const auto draw = mark.draw;
                const QRectF design = mark.design;
                routine.draw = [draw](const QRectF& f) { draw(f); };
                // A single value, since the selector has one part.
                routine.message = [](const QRectF& f) { return QVariantList { f }; };
                routine.withDefaults = mark.withDefaults;
                routine.withDefaultsSpelledOut = [draw, design] { draw(design); };
                routine.leavesFill = mark.lastColour;
                list.push_back(routine);
            }
        }
        // Frameless like the progress rings: the routine takes a width in place of a frame, and
        // the canvas of 170 by 40 leaves room for the 160 passed below.
        for (const bool finished : { false, true }) {
            Routine timer;
            timer.name = QStringLiteral("UpdatedDodarIzoriz.drawSprintTimer(%1)")
                             .arg(finished ? QStringLiteral("finished") : QStringLiteral("running"));
            timer.classObject = &UpdatedDodarIzoriz::classObject();
            timer.selector = QStringLiteral("drawSprintTimerWithColor:textColor:percentComplete:"
                                            "timeCompleted:message:showCompleted:width:isActive:");
            timer.canvas = QRectF(0, 0, 170, 40);
            timer.draw = [finished](const QRectF&) {
                UpdatedDodarIzoriz::drawSprintTimer(ink(), secondInk(), 50, QStringLiteral("12:34"),
                    QStringLiteral("Done"), finished, 160, true);
            };
            // The numbers are written as 50.0 and 160.0 because a QVariant keeps the type it was
            // given and perform refuses an integer width. The native call above can pass 50 and
            // 160, which the compiler converts.
            timer.message = [finished](const QRectF&) {
                return QVariantList { ink(), secondInk(), 50.0, QStringLiteral("12:34"),
                    QStringLiteral("Done"), finished, 160.0, true };
            };
            // This form still passes one flag. The spelled-out call gives false for both of its
            // flags, so the two must paint the same picture.
            timer.withDefaults = [] { UpdatedDodarIzoriz::drawSprintTimer(false); };
            timer.withDefaultsSpelledOut = [white] {
                UpdatedDodarIzoriz::drawSprintTimer(QColor::fromRgbF(0.498f, 0.514f, 0.518f, 1), white, 0,
                    QStringLiteral("00:35"), QStringLiteral("BUTTS!"), false, 24, false);
            };
            // The finished state leaves the second colour as the fill, while the running one has
            // to keep the caller's fill.
            if (finished)
                timer.leavesFill = secondInk();
            list.push_back(timer);
        }
        return list;
    }();
    return routines;
}

#undef TW_TWO_ARGUMENTS

} // namespace DrawingRoutines
