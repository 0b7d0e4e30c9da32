#pragma once

#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "panels/CharacterHighlightView.h"
#include "panels/CharactersViewController.h"
#include "panels/ColorPickerViewController.h"
#include "platform/widgets/WindowController.h"
#include "ui/TWPopover.h"

#include "support/TestSupport.h"

#include <QTableWidget>
#include <QTest>

// Steps in the Characters window of a shown document, for the end-to-end tests.
namespace CharactersWindowSteps {

// Opens the Characters window from the document's menu and waits until it lists the cues of
// the document's latest build; null when it does not.
inline tw::CharactersViewController* open(tw::AppDelegate& delegate, const tw::ShownDocument& shown)
{
    if (!shown.choose(QStringLiteral("Characters")))
        return nullptr;
    tw::WindowController* window = delegate.charactersWindowController();
    auto* list
        = window ? qobject_cast<tw::CharactersViewController*>(window->contentViewController()) : nullptr;
    if (!list
        || !TestSupport::waitFor([&] { return list->isViewAppeared() && !list->characters().isEmpty(); }))
        return nullptr;
    return list;
}

// A click on the first row, where its colour circle is: it opens (or, once open, closes) the
// row's colour popover.
inline void clickFirstRow(tw::CharactersViewController& list)
{
    QTableWidget* table = list.tableView();
    const QRect row = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
}

enum class Circle { first, last };

// Opens the first row's colour popover and clicks one of its circles, which gives that character
// a highlight colour and edits the document; true once the popover has closed and the document
// reads as edited.
inline bool highlightFirstCharacter(
    tw::CharactersViewController& list, const tw::ShownDocument& shown, Circle which)
{
    clickFirstRow(list);
    if (!TestSupport::waitFor([&] { return list.colorPickerPopover(); }))
        return false;
    auto* picker
        = qobject_cast<tw::ColorPickerViewController*>(list.colorPickerPopover()->contentViewController());
    if (!picker || picker->circles().isEmpty())
        return false;
    tw::CharacterHighlightView* circle
        = which == Circle::first ? picker->circles().first() : picker->circles().last();
    QTest::mouseMove(circle, circle->rect().center());
    QTest::mouseClick(circle, Qt::LeftButton, {}, circle->rect().center());
    return TestSupport::waitFor(
        [&] { return !list.colorPickerPopover() && shown.document->isDocumentEdited(); });
}

} // namespace CharactersWindowSteps
