#pragma once

#include <QString>

namespace tw {

// The names of the notifications the windows, panels and services of the application exchange
// through NotificationCenter::defaultCenter(). Each is the family's domain followed directly by
// its own suffix. Every name is built once, on first use (thread-safe), and never changes.
//
// Object scope: document-level names are posted with the document as object, window-level names
// with the document window, magnificationDidChange with the text view; the rest carry no object.
// documentTextDidChange and documentThemeDidChange name their document in the user-info key
// "documentIdentifier"; flashTextRangeInEditor carries the selected item under "object".
namespace NotificationName {

const QString& updateEditor();
const QString& activateEditorButton();
const QString& activatePreviewButton();
const QString& textViewTextDidChange();
const QString& updatePDFPreview();
const QString& resetPagination();
const QString& forceDocumentReload();
const QString& switchToEditor();
const QString& switchToPreview();
const QString& openSidebar();
const QString& updateTypewriterMode();
const QString& updateTouchBars();
const QString& adjustTextViewUp();
const QString& adjustTextViewDown();
const QString& documentDidPaginate();
const QString& updateAutocompletionList();
const QString& autocompleteFinished();
const QString& restoreDefaults();
const QString& editorFontDidChange();
const QString& editorPreferencesDidChange();
const QString& updateSidebar();
const QString& documentModeDidChange();
const QString& documentTextDidChange();
const QString& documentThemeDidChange();
const QString& shouldUpdateLiveMargins();
const QString& advanceSideboardTab();
const QString& retractSideboardTab();
const QString& flashTextRangeInEditor();
const QString& magnificationDidChange();
const QString& printInfoDidChange();

} // namespace NotificationName

} // namespace tw
