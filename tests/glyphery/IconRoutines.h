/*
 * Lists the StyleKit drawing routines as a table, so that tests can loop over them or look one up
 * by name. Each entry pairs a routine's name and size with three direct calls, and send() reaches
 * the same routine by a selector string built from that name. The table is built on first use and
 * shared from then on.
 */
#pragma once

#include "glyphery/StyleKit.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <cstdlib>
#include <vector>

using namespace tw;

// Every icon routine with what the tests need to know about it, in the class's declaration
// order.
struct IconRoutine {
    enum Fit { Fixed, Stretched, Centred };

    QString name;
    // A function pointer carries no default arguments, so each way of calling the routine needs
    // its own. The lambdas in the table capture nothing and therefore convert to these plain
    // pointers.
    void (*native)(const QRectF&, const QColor&);
    void (*withDefaults)();
    void (*withColorOnly)(const QColor&);
    double width;
    double height;
    Fit fit;

    // The name goes in unchanged, capitals included: "Bin" gives "drawBinWithFrame:color:".
    QString selector() const { return QStringLiteral("draw%1WithFrame:color:").arg(name); }
    QRectF canvas() const { return QRectF(0, 0, width, height); }
    // Draws through the class object, the way the application does.
    bool send(const QRectF& frame, const QColor& color) const
    {
        // The arguments are passed by position, so the frame must come first, as in the selector.
        return StyleKit::classObject().perform(selector(), { QVariant(frame), QVariant(color) });
    }
};

// Spells out all three native call forms of one routine.
#define ICON_ROUTINE(Name, W, H, Mode)                                                                       \
    IconRoutine                                                                                              \
    {                                                                                                        \
        QStringLiteral(#Name),                                                                               \
            [](const QRectF& frame, const QColor& color) { StyleKit::draw##Name(frame, color); },            \
            [] { StyleKit::draw##Name(); }, [](const QColor& color) { StyleKit::draw##Name(color); }, W, H,  \
            IconRoutine::Mode                                                                                \
    }

inline const std::vector<IconRoutine>& iconRoutines()
{
    // An entry's name is pasted into the StyleKit calls, so a misspelt one does not compile. The
    // vector never changes after this, which keeps references to its elements valid until the
    // program ends.
    static const std::vector<IconRoutine> routines = {
        ICON_ROUTINE(Navigator, 40, 40, Fixed),
        ICON_ROUTINE(Bin, 40, 40, Fixed),
        ICON_ROUTINE(Stats, 40, 40, Fixed),
        ICON_ROUTINE(Scratchpad, 40, 40, Fixed),
        ICON_ROUTINE(Editor, 40, 40, Stretched),
        ICON_ROUTINE(Preview, 40, 40, Stretched),
        ICON_ROUTINE(People, 40, 40, Fixed),
        ICON_ROUTINE(Location, 40, 40, Fixed),
        ICON_ROUTINE(Links, 40, 40, Fixed),
        ICON_ROUTINE(Filtersection, 22, 22, Fixed),
        ICON_ROUTINE(Filtersynopses, 22, 22, Fixed),
        ICON_ROUTINE(Filtersceneheader, 22, 22, Fixed),
        ICON_ROUTINE(Filternotes, 22, 22, Fixed),
        ICON_ROUTINE(HalfCircle, 8, 4, Centred),
        ICON_ROUTINE(Settings, 40, 40, Fixed),
        ICON_ROUTINE(Export, 22, 22, Fixed),
        ICON_ROUTINE(DropDownArrows, 12, 16, Stretched),
        ICON_ROUTINE(AddBinCard, 22, 22, Fixed),
        ICON_ROUTINE(ShowHide, 22, 22, Fixed),
        ICON_ROUTINE(Filterinclude, 22, 22, Stretched),
        ICON_ROUTINE(Assets, 40, 40, Fixed),
        ICON_ROUTINE(Filterimages, 22, 22, Stretched),
        ICON_ROUTINE(Filterinline, 22, 22, Stretched),
        ICON_ROUTINE(Filterreference, 22, 22, Stretched),
    };
    return routines;
}

inline const IconRoutine& iconRoutine(const QString& name)
{
    for (const IconRoutine& routine : iconRoutines()) {
        if (routine.name == name)
            return routine;
    }
    // With a reference to return there is no way to report an unknown name, so a typo in a test
    // ends the whole process. The match is exact, including case.
    std::abort();
}
