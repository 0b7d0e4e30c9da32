#include "LaunchedApplication.h"
#include "ScreenShots.h"
#include "ShownDocument.h"

#include "documents/Document.h"
#include "documents/TemplateType.h"
#include "platform/widgets/Window.h"
#include "text/InsertionPoint.h"
#include "ui/PillCellView.h"
#include "ui/TWPopover.h"
#include "ui/TemplateButton.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/TemplatesViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace tw;

namespace StylesheetPopoverRoadTests {

namespace {

QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint()), widget->size());
}

// The stylesheet popover as the toolbar's stylesheet label opens it.
struct OpenChooser {
    QPointer<TWPopover> popover;
    QPointer<TemplatesViewController> chooser;

    static OpenChooser byClick(const ShownDocument& shown)
    {
        OpenChooser open;
        MainContainerViewController* container = shown.container();
        TemplateButton* label = container->formatButton();
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(label->width() - 10, label->height() / 2));
        EXPECT_TRUE(TestSupport::waitFor(
            [&] { return container->templatePopover() && container->templatePopover()->isShown(); }));
        open.popover = container->templatePopover();
        if (open.popover)
            open.chooser = qobject_cast<TemplatesViewController*>(open.popover->contentViewController());
        EXPECT_TRUE(open.chooser);
        if (open.chooser) {
            EXPECT_TRUE(TestSupport::waitFor([&] { return open.chooser->isViewAppeared(); }));
        }
        // Laid out as the first paint finds it.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        return open;
    }

    QScrollArea* list() const { return chooser->outlineView(); }
    QScrollBar* scrollBar() const { return list()->verticalScrollBar(); }

    // Where the list can be seen: its viewport, within the popover and the screen.
    QRect visibleArea() const
    {
        QRect area = onScreen(list()->viewport()) & popover->frameGeometry();
        if (const QScreen* screen = popover->screen())
            area &= screen->availableGeometry();
        return area;
    }

    QWidget* rowTitled(const QString& title) const
    {
        for (const TemplatesViewController::Row& row : chooser->rows()) {
            if (row.item && row.item->title() == title)
                return row.view;
        }
        return nullptr;
    }

    bool showsWhole(const QWidget* row) const { return row && visibleArea().contains(onScreen(row)); }

    // One notch of the wheel over the list (towards the end when `down`). It goes to the list's
    // viewport, where the window system's event would arrive from the row under the pointer (a
    // synthesized wheel event does not travel up from a row).
    void wheel(bool down) const
    {
        QWidget* viewport = list()->viewport();
        const QPoint centre = viewport->rect().center();
        QWheelEvent event(QPointF(centre), QPointF(viewport->mapToGlobal(centre)), QPoint(),
            QPoint(0, down ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
        QApplication::processEvents();
    }

    // Turns the wheel until `row` shows whole; false when it never does.
    bool wheelIntoSight(const QWidget* row) const
    {
        for (int notch = 0; notch < 40 && !showsWhole(row); ++notch) {
            const bool down = onScreen(row).top() > visibleArea().top();
            const int before = scrollBar()->value();
            wheel(down);
            if (scrollBar()->value() == before)
                break;
        }
        return showsWhole(row);
    }

    void click(const QString& title) const
    {
        QWidget* row = rowTitled(title);
        ASSERT_TRUE(row) << title.toStdString();
        ASSERT_TRUE(wheelIntoSight(row)) << title.toStdString() << " cannot be brought into sight";
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QApplication::processEvents();
    }

    void close() const
    {
        popover->performClose();
        QApplication::processEvents();
    }
};

// Every row shows whole at the top of the list or, the rest, once the wheel has taken the list
// to its end; the list never ends on a cut row while at its top.
void expectEveryRowWithinReach(const OpenChooser& open)
{
    const QList<TemplatesViewController::Row> rows = open.chooser->rows();
    ASSERT_EQ(rows.size(), 17);
    open.scrollBar()->setValue(0);
    QApplication::processEvents();
    const QRect area = open.visibleArea();
    QList<bool> seen;
    for (const TemplatesViewController::Row& row : rows) {
        ASSERT_TRUE(row.view);
        const QRect rect = onScreen(row.view);
        seen.append(area.contains(rect));
        EXPECT_TRUE(seen.last() || rect.top() >= area.bottom())
            << row.item->title().toStdString() << " is cut at the list's end";
    }

    const bool scrolls = seen.contains(false);
    EXPECT_EQ(open.scrollBar()->maximum() > 0, scrolls);
    EXPECT_EQ(open.scrollBar()->isVisible(), scrolls) << "a list that scrolls shows its scroll bar";
    for (int notch = 0; notch < 40 && open.scrollBar()->value() < open.scrollBar()->maximum(); ++notch)
        open.wheel(true);
    EXPECT_EQ(open.scrollBar()->value(), open.scrollBar()->maximum())
        << "the wheel takes the list to its end";
    for (qsizetype index = 0; index < rows.size(); ++index) {
        if (!seen[index]) {
            EXPECT_TRUE(open.showsWhole(rows[index].view))
                << rows[index].item->title().toStdString() << " is out of reach";
        }
    }
    EXPECT_TRUE(open.showsWhole(rows.last().view)) << "the list's last row";
}

} // namespace

// The stylesheet popover opened from the toolbar, at window heights from the smallest up, in a
// Fountain and a Markdown document: every stylesheet can be reached and chosen by a click, and
// by the arrow keys where the list scrolls.
TEST(StylesheetPopoverRoadTest, EveryStylesheetCanBeReachedAndChosenAtEveryWindowHeight)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    const QString shots = qEnvironmentVariable("TW_SHOTS_DIR");
    const struct {
        const char* file;
        QByteArray text;
    } documents[] = {
        { "scene.fountain", "INT. LIGHTHOUSE - NIGHT\n\nMARA climbs the last steps.\n" },
        { "notes.md", "# Harbour\n\nThe lamp went dark again tonight.\n" },
    };
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    for (const auto& kind : documents) {
        SCOPED_TRACE(kind.file);
        const QString path = folder.filePath(QString::fromLatin1(kind.file));
        ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, kind.text));
        const ShownDocument shown = ShownDocument::open(application.delegate, path);
        ASSERT_TRUE(shown.view);
        const QPointer<Document> document = shown.document;
        const TemplateType initial = document->templateType();

        const int smallest = shown.window->minimumHeight();
        for (const int height : { smallest, 450, 600, 800, 1000 }) {
            SCOPED_TRACE(height);
            shown.window->resize(780, height);
            QApplication::processEvents();
            ASSERT_EQ(shown.window->height(), height);

            const OpenChooser open = OpenChooser::byClick(shown);
            ASSERT_TRUE(open.chooser);
            const QScreen* screen = open.popover->screen();
            ASSERT_TRUE(screen);
            const QRect frame = open.popover->frameGeometry();
            EXPECT_TRUE(screen->availableGeometry().contains(frame))
                << "the popover stays on the screen " << frame.y() << " " << frame.height() << " window "
                << shown.window->frameGeometry().y() << " " << shown.window->frameGeometry().height();
            // Where the window leaves room for the whole chooser, the popover stays inside it.
            const QRect room = shown.window->frameGeometry() & screen->availableGeometry();
            if (room.bottom() - onScreen(shown.container()->toolbar()).bottom()
                > open.chooser->view()->minimumHeight() + 20) {
                EXPECT_TRUE(room.contains(frame)) << "the popover runs past the window's bottom";
            }
            // The chosen stylesheet's row shows as the popover opens.
            EXPECT_TRUE(open.showsWhole(open.rowTitled(document->stylesheetName())))
                << document->stylesheetName().toStdString();
            ASSERT_NO_FATAL_FAILURE(expectEveryRowWithinReach(open));
            if (!shots.isEmpty() && height == 450) {
                // The popover alone, and the screen with the window under it.
                const QString name
                    = QStringLiteral("stylesheet-popover-%1-end").arg(QFileInfo(path).suffix());
                EXPECT_TRUE(open.popover->grab().save(QDir(shots).filePath(name + QStringLiteral(".png"))));
                shootScreen(shots, name + QStringLiteral("-screen.png"));
            }

            // The last row and one in the middle, each by a click.
            for (const auto& [title, type] :
                { std::pair { QStringLiteral("Plain Text"), TemplateType::PlainText },
                    std::pair { QStringLiteral("Novel"), TemplateType::Novel } }) {
                ASSERT_NO_FATAL_FAILURE(open.click(title));
                EXPECT_EQ(document->templateType(), type) << title.toStdString();
                EXPECT_EQ(document->stylesheetName(), title);
                EXPECT_TRUE(open.popover->isShown()) << "the popover stays open after a choice";
            }
            open.close();
            document->setTemplateType(initial);
        }

        // Where the list scrolls, the arrow keys walk it, each step choosing its stylesheet and
        // keeping it in sight; format rows are passed over.
        shown.window->resize(780, smallest);
        QApplication::processEvents();
        const OpenChooser open = OpenChooser::byClick(shown);
        ASSERT_TRUE(open.chooser);
        QWidget* keys = open.popover->focusWidget();
        ASSERT_EQ(keys, open.list()) << "the keys reach the list";
        ASSERT_GT(open.scrollBar()->maximum(), 0);
        const QStringList order { QStringLiteral("Screenplay"), QStringLiteral("Stage Play"),
            QStringLiteral("Multi-Cam"), QStringLiteral("Graphic Novel"), QStringLiteral("Modern Standard"),
            QStringLiteral("MLA Report"), QStringLiteral("Novel"), QStringLiteral("Guidebook"),
            QStringLiteral("Manuscript"), QStringLiteral("Treatment"), QStringLiteral("Article"),
            QStringLiteral("Journal"), QStringLiteral("Bulletin"), QStringLiteral("Plain Text") };
        for (qsizetype next = order.indexOf(document->stylesheetName()) + 1; next < order.size(); ++next) {
            QTest::keyClick(keys, Qt::Key_Down);
            EXPECT_EQ(document->stylesheetName(), order[next]);
            EXPECT_TRUE(open.showsWhole(open.rowTitled(order[next]))) << order[next].toStdString();
        }
        EXPECT_EQ(open.scrollBar()->value(), open.scrollBar()->maximum())
            << "the last row brings the list's end";
        if (!shots.isEmpty()) {
            const QString name
                = QStringLiteral("stylesheet-popover-%1-keys.png").arg(QFileInfo(path).suffix());
            EXPECT_TRUE(open.popover->grab().save(QDir(shots).filePath(name)));
        }
        QTest::keyClick(keys, Qt::Key_Down);
        EXPECT_EQ(document->stylesheetName(), u"Plain Text") << "the list's end";
        for (qsizetype previous = order.size() - 2; previous >= 0; --previous) {
            QTest::keyClick(keys, Qt::Key_Up);
            EXPECT_EQ(document->stylesheetName(), order[previous]);
            EXPECT_TRUE(open.showsWhole(open.rowTitled(order[previous]))) << order[previous].toStdString();
        }
        EXPECT_EQ(open.scrollBar()->value(), 0) << "the first row brings its heading";
        open.close();

        document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        EXPECT_TRUE(shown.window->performClose());
        EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
    }
}

} // namespace StylesheetPopoverRoadTests
