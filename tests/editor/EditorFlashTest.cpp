#include "ShownEditor.h"

#include "common/NotificationNames.h"
#include "documents/TextStorage.h"
#include "platform/NotificationCenter.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace tw;
using namespace ShownEditor;

// A flash request on the editor's own clock: the line comes wholly into view and its highlight
// goes 0.7 s later; a second flash takes the first one's colour at once, and each ends on time.
TEST(EditorFlashTest, AFlashShowsItsLineAndEndsAfterItsTime)
{
    InsertionPoint::setFadeDuration(0);
    ManualTimerScheduler timers;
    std::unique_ptr<Document> document = Document::make();
    document->setMode(DocumentMode::fountain);
    const QString text = scenes(40);
    document->textStorage()->setString(text);
    const std::unique_ptr<EditorViewController> shown = shownEditor(*document, timers);
    ASSERT_TRUE(shown);
    EditorViewController& editor = *shown;
    timers.advance(0.2);
    QApplication::processEvents();

    const auto flash = [](Range range) {
        NotificationCenter::defaultCenter().post(NotificationName::flashTextRangeInEditor(), nullptr,
            { { u"object"_qs, QVariantMap { { u"range"_qs, QVariant::fromValue(range) } } } });
    };
    const auto flashed = [&](qsizetype index) {
        return editor.engine()->attributeAt(u"TWHighlightFull"_qs, index).isValid();
    };
    const Range last(text.indexOf(u"INT. ROOM 38"), 17);
    const Range first(text.indexOf(u"INT. ROOM 2 "), 16);
    flash(last);
    EXPECT_TRUE(flashed(last.location));
    QApplication::processEvents();
    EXPECT_TRUE(editor.textView()->viewport()->rect().contains(editor.textView()->cursorRect()));

    timers.advance(0.4);
    flash(first);
    // The first range loses its colour at once; each highlight ends 0.7 s after its own start.
    EXPECT_FALSE(editor.engine()
                     ->attributeAt(AttributedString::Attributes::BackgroundColorKey, last.location)
                     .isValid());
    EXPECT_TRUE(flashed(first.location));
    timers.advance(0.29);
    EXPECT_TRUE(flashed(last.location));
    timers.advance(0.01);
    EXPECT_FALSE(flashed(last.location));
    EXPECT_TRUE(flashed(first.location));
    timers.advance(0.39);
    EXPECT_TRUE(flashed(first.location));
    timers.advance(0.01);
    EXPECT_FALSE(flashed(first.location));
    EXPECT_FALSE(editor.flashedRange());
}
