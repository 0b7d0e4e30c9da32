/*
 * Builds the notification names that posters and observers must agree on. Each accessor joins the
 * shared domain and its own suffix once and then returns a reference to the same string. Since
 * domain() is itself a function-local static, it is complete before the first name is put
 * together, whichever accessor is called first. Using the accessors on both sides matters because
 * a misspelt literal would still compile, and some suffixes differ from the accessor's name.
 */
#include "common/NotificationNames.h"

namespace tw {

namespace {

// Has no trailing dot; the suffixes bring their own. A change here renames all the notifications
// at once, which goes unnoticed by code that uses the accessors but breaks any literal copy.
const QString& domain()
{
    static const QString value = QStringLiteral("com.fernvaleworks.tarnwickapp2.notification");
    return value;
}

} // namespace

namespace NotificationName {

const QString& updateEditor()
{
    static const QString name = domain() + QStringLiteral(".updateEditor");
    return name;
}

const QString& activateEditorButton()
{
    static const QString name = domain() + QStringLiteral(".activateEditorButton");
    return name;
}

const QString& activatePreviewButton()
{
    static const QString name = domain() + QStringLiteral(".activatePreviewButton");
    return name;
}

// Not the same notification as documentTextDidChange: the suffixes differ, so an observer has to
// choose the one it means.
const QString& textViewTextDidChange()
{
    static const QString name = domain() + QStringLiteral(".textViewTextDidChange");
    return name;
}

// The suffix contains spaces, ".update PDF Preview", and they are part of the name. The print
// pane's changes are announced under it.
const QString& updatePDFPreview()
{
    static const QString name = domain() + QStringLiteral(".update PDF Preview");
    return name;
}

// The suffix carries an extra "Notification" at its end that the accessor's name does not show.
const QString& resetPagination()
{
    static const QString name = domain() + QStringLiteral(".resetPaginationNotification");
    return name;
}

const QString& forceDocumentReload()
{
    static const QString name = domain() + QStringLiteral(".forceDocumentReload");
    return name;
}

const QString& switchToEditor()
{
    static const QString name = domain() + QStringLiteral(".switchToEditor");
    return name;
}

const QString& switchToPreview()
{
    static const QString name = domain() + QStringLiteral(".switchToPreview");
    return name;
}

const QString& openSidebar()
{
    static const QString name = domain() + QStringLiteral(".openSidebar");
    return name;
}

const QString& updateTypewriterMode()
{
    static const QString name = domain() + QStringLiteral(".updateTypewriterMode");
    return name;
}

const QString& updateTouchBars()
{
    static const QString name = domain() + QStringLiteral(".updateTouchBars");
    return name;
}

// Differs from adjustTextViewDown in the last word alone; the direction is in the name itself, so
// an observer of both needs to tell them apart by name.
const QString& adjustTextViewUp()
{
    static const QString name = domain() + QStringLiteral(".adjustTextViewUp");
    return name;
}

const QString& adjustTextViewDown()
{
    static const QString name = domain() + QStringLiteral(".adjustTextViewDown");
    return name;
}

const QString& documentDidPaginate()
{
    static const QString name = domain() + QStringLiteral(".documentDidPaginate");
    return name;
}

const QString& updateAutocompletionList()
{
    static const QString name = domain() + QStringLiteral(".updateAutocompletionList");
    return name;
}

// The suffix is worded differently from the accessor: ".autoCompleteDidFinish", with a capital C,
// and QString comparison is case-sensitive by default.
const QString& autocompleteFinished()
{
    static const QString name = domain() + QStringLiteral(".autoCompleteDidFinish");
    return name;
}

// The suffix has a space and a capital D, ".restore Defaults". This is the name of a notification,
// separate from the controllers' methods called restoreDefaults.
const QString& restoreDefaults()
{
    static const QString name = domain() + QStringLiteral(".restore Defaults");
    return name;
}

const QString& editorFontDidChange()
{
    static const QString name = domain() + QStringLiteral(".editorFontDidChange");
    return name;
}

const QString& editorPreferencesDidChange()
{
    static const QString name = domain() + QStringLiteral(".editorPreferencesDidChange");
    return name;
}

const QString& updateSidebar()
{
    static const QString name = domain() + QStringLiteral(".updateSidebar");
    return name;
}

const QString& documentModeDidChange()
{
    static const QString name = domain() + QStringLiteral(".documentModeDidChange");
    return name;
}

const QString& documentTextDidChange()
{
    static const QString name = domain() + QStringLiteral(".documentTextDidChange");
    return name;
}

const QString& documentThemeDidChange()
{
    static const QString name = domain() + QStringLiteral(".documentThemeDidChange");
    return name;
}

const QString& shouldUpdateLiveMargins()
{
    static const QString name = domain() + QStringLiteral(".shouldUpdateLiveMargins");
    return name;
}

const QString& advanceSideboardTab()
{
    static const QString name = domain() + QStringLiteral(".advanceSideboardTab");
    return name;
}

const QString& retractSideboardTab()
{
    static const QString name = domain() + QStringLiteral(".retractSideboardTab");
    return name;
}

const QString& flashTextRangeInEditor()
{
    static const QString name = domain() + QStringLiteral(".flashTextRangeInEditor");
    return name;
}

const QString& magnificationDidChange()
{
    static const QString name = domain() + QStringLiteral(".magnificationDidChange");
    return name;
}

const QString& printInfoDidChange()
{
    static const QString name = domain() + QStringLiteral(".printInfoDidChange");
    return name;
}

} // namespace NotificationName

} // namespace tw
