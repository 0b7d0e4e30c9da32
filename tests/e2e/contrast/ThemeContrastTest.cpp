#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "app/launch/LaunchScreenViewController.h"
#include "documents/Document.h"
#include "documents/Milestone.h"
#include "editor/EditorViewController.h"
#include "panels/CalloutButton.h"
#include "panels/CalloutTabViewController.h"
#include "panels/CalloutViewController.h"
#include "panels/CharacterCellView.h"
#include "panels/CharactersViewController.h"
#include "panels/ImageLinkView.h"
#include "panels/LinkCellView.h"
#include "panels/LinksViewController.h"
#include "panels/model/CalloutTemplateManager.h"
#include "pdf/PDFOutput.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "progress/StatisticsViewController.h"
#include "sideboard/BinCellView.h"
#include "sideboard/BinNewItemButton.h"
#include "sideboard/BinViewController.h"
#include "sideboard/CustomCellView.h"
#include "sideboard/NavigatorTableController.h"
#include "sideboard/NavigatorTableView.h"
#include "sideboard/NavigatorViewController.h"
#include "sideboard/PlaceholderView.h"
#include "sideboard/ScratchpadViewController.h"
#include "sideboard/SideboardViewController.h"
#include "sideboard/TWBinTableView.h"
#include "text/CompletionPopup.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "ui/ActivatableButton.h"
#include "ui/BorderedView.h"
#include "ui/CustomSearchField.h"
#include "ui/TemplateButton.h"
#include "ui/WindowThemeFollower.h"
#include "ui/model/ColorContrast.h"
#include "ui/model/OutlineItem.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePalette.h"
#include "ui/model/ThemePickerModel.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace tw;

namespace ThemeContrastTests {

// What a painted area shows: its most frequent colour is the background, and the pixel that
// stands out most from it is the text. The test runs with glyph antialiasing off (see
// tests/CMakeLists.txt), so glyph pixels carry the painted colour; were it on, an edge pixel
// only lies between the two, so the reading could be lower, never higher.
struct Reading {
    QColor text;
    QColor background;
    double ratio = 1;
};

Reading read(const QImage& image, const QRect& wanted)
{
    const QRect area = wanted & image.rect();
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    Reading reading;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            reading.background = QColor::fromRgb(it.key());
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor pixel = QColor::fromRgb(it.key());
        const double ratio = ColorContrast::ratio(pixel, reading.background);
        if (ratio > reading.ratio) {
            reading.ratio = ratio;
            reading.text = pixel;
        }
    }
    return reading;
}

QImage picture(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect areaIn(QWidget* ancestor, QWidget* child, const QRect& rect)
{
    return QRect(child->mapTo(ancestor, rect.topLeft()), rect.size());
}

// The names of the themes the picker lists.
QStringList listedThemeNames()
{
    QStringList themes;
    for (const ListedTheme& listed : ThemeController::readThemesFromApplicationSupport())
        themes.append(listed.name);
    return themes;
}

// The side panels' document: a heading, a link and a picture.
constexpr const char* AtlasText
    = "# Atlas\n\nSee [the map](https://example.com/map) first.\n\n![The map](map.png)\n";

// The navigator of `split`, shown, once its rows (blank, heading, link, picture) are in; nothing
// when they never come.
NavigatorViewController* shownNavigator(MainSplitViewController* split)
{
    split->switchToPanel(MainSplitViewController::SideboardPanel::Navigator);
    auto* navigator = split->findChild<NavigatorViewController*>();
    if (!navigator || !TestSupport::waitFor([&] { return navigator->isViewAppeared(); })
        || !TestSupport::waitFor([&] { return navigator->tableView()->rowCount() == 4; }))
        return nullptr;
    return navigator;
}

class ThemeContrastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HideableToolbarView::setAnimationDurationScale(0);
        InsertionPoint::setFadeDuration(0);
    }

    // Checks `reading` and says which theme and which element it was.
    static void expectReadable(const Reading& reading, const QString& theme, const char* what)
    {
        expectAtLeast(reading, ColorContrast::readableRatio, theme, what);
    }

    static void expectAtLeast(const Reading& reading, double minimum, const QString& theme, const char* what)
    {
        EXPECT_GE(reading.ratio, minimum)
            << qPrintable(theme) << ", " << what << ": " << qPrintable(reading.text.name()) << " on "
            << qPrintable(reading.background.name()) << ", " << reading.ratio << ":1";
    }
};

// Every shipped theme, applied as the theme picker applies it, and every text the issue of
// unreadable colours was about, read back from the painted widgets.
TEST_F(ThemeContrastTest, PaintedTextReadsInEveryShippedTheme)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"kitchen.fountain"_qs);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path,
        "# Act One\n\nINT. KITCHEN - NIGHT\n\nThe kettle sings on the stove.\n\n"
        "EXT. GARDEN - NIGHT\n\nMARA\nIt is late.\n"));
    LaunchedApplication application(folder.filePath(u"caches"_qs));
    const QList<DocumentBase*> opened = application.delegate.openFiles({ path }, true);
    ASSERT_EQ(opened.size(), 1);
    const QPointer<Document> document = qobject_cast<Document*>(opened.first());
    ASSERT_TRUE(document);
    Milestone milestone;
    milestone.date = QDateTime::currentDateTime();
    milestone.count = 1200;
    milestone.goal = 1000;
    document->setMilestones({ milestone });
    document->setBinnedObjects({ u"A card of words kept aside"_qs });

    const ShownDocument shown = ShownDocument::of(document);
    ASSERT_TRUE(shown.view);
    const QPointer<Window> window = shown.window;
    window->resize(1200, 800);
    MainSplitViewController* split = shown.split;
    EditorViewController* editor = shown.editor;
    TWTextView* view = shown.view;

    const QStringList themes = listedThemeNames();
    ASSERT_EQ(themes.size(), 4) << qPrintable(themes.join(u", "));

    ThemePickerModel picker;
    for (const QString& theme : themes) {
        ASSERT_TRUE(picker.select(OutlineItem(OutlineItemType::Theme, theme, 0), document, window));
        QCoreApplication::processEvents();

        // Selected text on the selection.
        split->switchToPanel(MainSplitViewController::SideboardPanel::Navigator);
        view->setFocus();
        const QString text = editor->engine()->string();
        const qsizetype start = text.indexOf(u"kettle sings");
        ASSERT_GT(start, 0);
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(int(start));
        const QRect first = view->cursorRect(cursor);
        cursor.setPosition(int(start + 12), QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
        QTextCursor end(cursor);
        end.clearSelection();
        const QRect last = view->cursorRect(end);
        QCoreApplication::processEvents();
        // Between the two caret places, less the caret's own column at the end.
        const QRect selected(first.left() + 2, first.top(), last.left() - first.left() - 4, first.height());
        expectReadable(
            read(picture(window), areaIn(window, view->viewport(), selected)), theme, "selected text");

        // The completion list's chosen row.
        auto* completions = view->findChild<CompletionPopup*>();
        ASSERT_TRUE(completions);
        completions->showCompletions({ u"KITCHEN"_qs, u"KETTLE"_qs }, Range(start, 0), last);
        ASSERT_TRUE(completions->isVisible());
        QCoreApplication::processEvents();
        const QRect chosen = completions->visualItemRect(completions->item(0));
        expectReadable(read(picture(window), areaIn(window, completions->viewport(), chosen)), theme,
            "chosen completion");
        completions->dismiss();

        // The navigator's search field and its rows.
        auto* navigator = split->findChild<NavigatorViewController*>();
        ASSERT_TRUE(navigator);
        ASSERT_TRUE(TestSupport::waitFor([&] { return navigator->isViewAppeared(); }));
        CustomSearchField* search = navigator->searchField();
        search->setText(u"Kitchen"_qs);
        QCoreApplication::processEvents();
        const QRect typed(search->rect().left() + 2, search->rect().top(),
            search->fontMetrics().horizontalAdvance(search->text()) + 4, search->rect().height());
        BorderedView* container = navigator->searchFieldContainer();
        const QImage searched = picture(window);
        expectReadable(read(searched, areaIn(window, search, typed)), theme, "search field text");
        // The fill behind the field is the field's own, never a saturated block.
        const Reading field
            = read(searched, areaIn(window, container, container->rect().adjusted(3, 3, -3, -3)));
        EXPECT_EQ(field.background, search->palette().color(QPalette::Base)) << qPrintable(theme);
        search->clear();
        QCoreApplication::processEvents();
        NavigatorTableView* rows = navigator->tableView();
        ASSERT_TRUE(TestSupport::waitFor([&] { return rows->rowCount() >= 4; }));
        QCoreApplication::processEvents();
        const QImage listed = picture(window);
        // Row 0 is the outline's blank first row.
        for (int row = 1; row < rows->rowCount(); ++row) {
            const QRect line = rows->visualRect(rows->model()->index(row, 0));
            expectReadable(read(listed, areaIn(window, rows->viewport(), line)), theme, "navigator row");
        }

        // The chosen sidebar tab's icon, a control (it was the secondary colour: Classic 2.72:1,
        // Parchment 2.96:1).
        auto* sideboard = split->findChild<SideboardViewController*>();
        ASSERT_TRUE(sideboard && sideboard->activeButton());
        ActivatableButton* tab = sideboard->activeButton();
        const Reading chosenTab = read(picture(window), areaIn(window, tab, tab->rect()));
        EXPECT_GE(chosenTab.ratio, ThemePalette::controlRatio)
            << qPrintable(theme) << ", chosen sidebar tab: " << qPrintable(chosenTab.text.name()) << " on "
            << qPrintable(chosenTab.background.name());

        // The gender sheet's "Male" caption (Parchment 4.37:1, Graphite 4.25:1).
        split->showGenderAnalysis();
        ASSERT_TRUE(TestSupport::waitFor([&] { return window->attachedSheet(); }));
        const QPointer<Window> sheet = window->attachedSheet();
        ASSERT_TRUE(TestSupport::waitFor([&] { return sheet->isVisible(); }));
        QCoreApplication::processEvents();
        QLabel* male = nullptr;
        for (QLabel* label : sheet->findChildren<QLabel*>()) {
            if (label->text() == u"Male" && !male)
                male = label;
        }
        ASSERT_TRUE(male);
        const QRect written(male->contentsRect().topLeft(),
            QSize(male->fontMetrics().horizontalAdvance(male->text()) + 4, male->contentsRect().height()));
        expectReadable(
            read(picture(sheet), areaIn(sheet, male, written)), theme, "gender sheet's Male caption");
        window->endSheet(sheet);
        ASSERT_TRUE(TestSupport::waitFor([&] { return !window->attachedSheet(); }));

        // A bin card.
        split->switchToPanel(MainSplitViewController::SideboardPanel::Bin);
        auto* bin = split->findChild<BinViewController*>();
        ASSERT_TRUE(bin);
        ASSERT_TRUE(TestSupport::waitFor([&] { return bin->isViewAppeared(); }));
        BinCellView* card = nullptr;
        ASSERT_TRUE(TestSupport::waitFor([&] {
            TWBinTableView* table = bin->tableView();
            card = qobject_cast<BinCellView*>(table->indexWidget(table->model()->index(0, 0)));
            return card && card->isVisible();
        }));
        QCoreApplication::processEvents();
        // The card's text, left of where the selected card's close glyph sits.
        const QRect inside = BinCellView::cardRect(card->rect()).toRect().adjusted(6, 4, -30, -4);
        ASSERT_FALSE(card->selected());
        expectReadable(read(picture(window), areaIn(window, card, inside)), theme, "bin card text");
        bin->tableView()->selectRow(0);
        ASSERT_TRUE(TestSupport::waitFor([&] { return card->selected(); }));
        QCoreApplication::processEvents();
        expectReadable(read(picture(window), areaIn(window, card, inside)), theme, "selected bin card text");
        bin->tableView()->clearSelection();

        // Statistics: the captions (the sidebar's text), the help glyphs and the milestone row.
        split->switchToPanel(MainSplitViewController::SideboardPanel::Statistics);
        auto* statistics = split->findChild<StatisticsViewController*>();
        ASSERT_TRUE(statistics);
        ASSERT_TRUE(TestSupport::waitFor([&] { return statistics->isViewAppeared(); }));
        QTableWidget* milestones = statistics->milestonesTable();
        ASSERT_TRUE(TestSupport::waitFor([&] { return milestones->rowCount() == 1; }));
        QCoreApplication::processEvents();
        const QImage painted = picture(window);
        for (QWidget* help : { statistics->difficultyHelpButton(), statistics->readingTimeHelpButton() })
            expectReadable(read(painted, areaIn(window, help, help->rect())), theme, "help glyph");
        QLabel* caption = nullptr;
        for (QLabel* label : statistics->view()->findChildren<QLabel*>()) {
            if (label->text() == u"Reading Time")
                caption = label;
        }
        ASSERT_TRUE(caption);
        expectReadable(read(painted, areaIn(window, caption, caption->rect())), theme, "sidebar caption");
        // The row's texts (its first cell is the ring, drawn in its fixed red).
        int texts = 0;
        for (int column = 0; column < milestones->columnCount(); ++column) {
            QWidget* cell = milestones->cellWidget(0, column);
            auto* label = cell ? cell->findChild<QLabel*>() : nullptr;
            if (!label)
                continue;
            ++texts;
            expectReadable(read(painted, areaIn(window, label, label->rect())), theme, "milestone row");
        }
        EXPECT_EQ(texts, 2);
    }
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// The side panels' icons and empty-panel messages in every shipped theme: the export button in
// the bottom bar, the bin's add button, the navigator's link and picture icons (on the sidebar and
// on the chosen row) and its eye while the filter popover is open are icons (3:1); the panels'
// messages and the scratchpad's "Click here to edit" are text (4.5:1). In the light themes they
// were 2.2-3.0:1.
TEST_F(ThemeContrastTest, SidePanelIconsAndMessagesReadInEveryShippedTheme)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"atlas.md"_qs);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, AtlasText));
    LaunchedApplication application(folder.filePath(u"caches"_qs));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    window->resize(1200, 800);
    MainSplitViewController* split = shown.split;
    TWTextView* view = shown.view;
    const double control = ThemePalette::controlRatio;
    const double text = ColorContrast::readableRatio;
    auto area = [&](QWidget* widget) { return areaIn(window, widget, widget->rect()); };

    const QStringList themes = listedThemeNames();
    ASSERT_EQ(themes.size(), 4);
    ThemePickerModel picker;
    for (const QString& theme : themes) {
        ASSERT_TRUE(picker.select(OutlineItem(OutlineItemType::Theme, theme, 0), document, window));
        QCoreApplication::processEvents();

        // The navigator: rows 0 to 3 are the blank row, the heading, the link and the picture.
        NavigatorViewController* navigator = shownNavigator(split);
        ASSERT_TRUE(navigator);
        NavigatorTableView* rows = navigator->tableView();
        NavigatorTableController* table = navigator->tableController();
        ASSERT_EQ(table->items().at(2).type, TWDOutlineObjectType::link);
        ASSERT_EQ(table->items().at(3).type, TWDOutlineObjectType::image);
        auto iconArea = [&](int row) {
            CustomCellView* cell = table->cellAt(row);
            const QRect icon = cell && cell->iconView() ? cell->iconView()->geometry() : QRect();
            return areaIn(window, rows->viewport(),
                icon.translated(rows->visualRect(rows->model()->index(row, 0)).topLeft()));
        };
        // The caret on the heading: neither icon row is the chosen one.
        view->setFocus();
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(2);
        view->setTextCursor(cursor);
        ASSERT_TRUE(TestSupport::waitFor([&] { return table->items().at(1).active; }));
        QCoreApplication::processEvents();
        QImage painted = picture(window);
        expectAtLeast(read(painted, iconArea(2)), control, theme, "navigator link icon");
        expectAtLeast(read(painted, iconArea(3)), control, theme, "navigator picture icon");
        ActivatableButton* exportButton = navigator->exportButton();
        ASSERT_TRUE(exportButton && exportButton->isEnabled());
        expectAtLeast(read(painted, area(exportButton)), control, theme, "navigator export button");
        // The caret in the picture's line: its row is the chosen one. (The chain link on the chosen
        // row is read with antialiased text, below.)
        cursor.setPosition(int(shown.text().indexOf(u"The map")));
        view->setTextCursor(cursor);
        ASSERT_TRUE(TestSupport::waitFor([&] { return table->items().at(3).active; }));
        QCoreApplication::processEvents();
        expectAtLeast(
            read(picture(window), iconArea(3)), control, theme, "navigator picture icon, chosen row");
        // The eye while the filter popover is open.
        navigator->openVisibilityPopover();
        ASSERT_TRUE(navigator->visibilityPopover() && navigator->visibilityButton()->active());
        QCoreApplication::processEvents();
        expectAtLeast(read(picture(window), area(navigator->visibilityButton())), control, theme,
            "navigator eye, popover open");
        navigator->visibilityPopover()->performClose();
        ASSERT_TRUE(TestSupport::waitFor([&] { return !navigator->visibilityPopover(); }));

        // The bin, empty: its message and its add button; then with a card, its export button.
        split->switchToPanel(MainSplitViewController::SideboardPanel::Bin);
        auto* bin = split->findChild<BinViewController*>();
        ASSERT_TRUE(bin);
        ASSERT_TRUE(TestSupport::waitFor([&] { return bin->isViewAppeared(); }));
        ASSERT_TRUE(TestSupport::waitFor([&] { return bin->placeholderView()->isVisible(); }));
        QCoreApplication::processEvents();
        painted = picture(window);
        expectAtLeast(read(painted, area(bin->placeholderView()->textField())), text, theme, "bin message");
        expectAtLeast(read(painted, area(bin->newBinItemButton())), control, theme, "bin add button");
        bin->insertStringAtRow(u"A card"_qs, 0);
        ASSERT_TRUE(TestSupport::waitFor([&] { return bin->exportButton()->isEnabled(); }));
        QCoreApplication::processEvents();
        expectAtLeast(read(picture(window), area(bin->exportButton())), control, theme, "bin export button");
        bin->removeItemAtRow(0);
        ASSERT_TRUE(TestSupport::waitFor([&] { return bin->placeholderView()->isVisible(); }));

        // The scratchpad, empty: its message and "Click here to edit".
        split->switchToPanel(MainSplitViewController::SideboardPanel::Scratchpad);
        auto* scratchpad = split->findChild<ScratchpadViewController*>();
        ASSERT_TRUE(scratchpad);
        ASSERT_TRUE(TestSupport::waitFor([&] {
            return scratchpad->isViewAppeared() && scratchpad->placeholderView()->isVisible()
                && scratchpad->placeholderView()->secondaryTextField()->isVisible();
        }));
        QCoreApplication::processEvents();
        painted = picture(window);
        PlaceholderView* placeholder = scratchpad->placeholderView();
        expectAtLeast(read(painted, area(placeholder->textField())), text, theme, "scratchpad message");
        expectAtLeast(read(painted, area(placeholder->secondaryTextField())), text, theme,
            "scratchpad's Click here to edit");
    }
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// Thin strokes as a user sees them: glyphs antialiased, as on a screen (this test runs with a
// fontconfig configuration of its own that turns antialiasing on, see tests/CMakeLists.txt), so a
// stroke that never covers a whole pixel paints lighter than its colour. Each reading is the
// stroke pixel that stands out most. They measured: the chain link on the chosen row 2.98:1
// (Classic) and 2.74:1 (Parchment); the links panel's picture icon 2.37:1 and 2.21:1; "Click here to
// edit" 4.16:1 and 4.12:1; the stylesheet label 3.61:1 to 4.21:1 in every theme.
class AntialiasedThemeContrastTest : public ThemeContrastTest { };

TEST_F(AntialiasedThemeContrastTest, ThinStrokesReadAsPaintedInEveryShippedTheme)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"atlas.md"_qs);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, AtlasText));
    LaunchedApplication application(folder.filePath(u"caches"_qs));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    window->resize(1200, 800);
    MainSplitViewController* split = shown.split;
    TWTextView* view = shown.view;
    TemplateButton* label = shown.container()->formatButton();
    ASSERT_TRUE(label);
    const double control = ThemePalette::controlRatio;
    const double text = ColorContrast::readableRatio;

    const QStringList themes = listedThemeNames();
    ASSERT_EQ(themes.size(), 4);
    ThemePickerModel picker;
    for (const QString& theme : themes) {
        ASSERT_TRUE(picker.select(OutlineItem(OutlineItemType::Theme, theme, 0), document, window));
        QCoreApplication::processEvents();

        // The stylesheet label on the toolbar, its text only (the button is wider).
        ASSERT_TRUE(TestSupport::waitFor([&] { return label->isVisible() && !label->text().isEmpty(); }));
        const int written = QFontMetrics(label->attributedTitle().font).horizontalAdvance(label->text()) + 4;
        const QRect labelText(label->width() - written, 0, written, label->height());
        const QImage toolbar = picture(window);
        const QRect labelArea = areaIn(window, label, labelText);
        QSet<QRgb> shades;
        for (int y = labelArea.top(); y <= labelArea.bottom(); ++y) {
            for (int x = labelArea.left(); x <= labelArea.right(); ++x)
                shades.insert(toolbar.pixel(x, y));
        }
        ASSERT_GT(shades.size(), 2) << "glyphs are drawn antialiased";
        expectAtLeast(read(toolbar, labelArea), text, theme, "stylesheet label");

        // The navigator's chain link on the chosen row (rows: blank, heading, link, picture).
        NavigatorViewController* navigator = shownNavigator(split);
        ASSERT_TRUE(navigator);
        NavigatorTableView* rows = navigator->tableView();
        NavigatorTableController* table = navigator->tableController();
        ASSERT_EQ(table->items().at(2).type, TWDOutlineObjectType::link);
        view->setFocus();
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(int(shown.text().indexOf(u"the map")));
        view->setTextCursor(cursor);
        ASSERT_TRUE(TestSupport::waitFor([&] { return table->items().at(2).active; }));
        QCoreApplication::processEvents();
        CustomCellView* cell = table->cellAt(2);
        ASSERT_TRUE(cell && cell->iconView());
        const QRect icon
            = cell->iconView()->geometry().translated(rows->visualRect(rows->model()->index(2, 0)).topLeft());
        expectAtLeast(read(picture(window), areaIn(window, rows->viewport(), icon)), control, theme,
            "chosen row's link icon");

        // The links panel's picture icon on its row.
        split->switchToPanel(MainSplitViewController::SideboardPanel::Locations);
        auto* links = split->findChild<LinksViewController*>();
        ASSERT_TRUE(links);
        ImageLinkView* image = nullptr;
        ASSERT_TRUE(TestSupport::waitFor([&] {
            image = nullptr;
            for (int row = 0; links->tableView() && row < links->tableView()->rowCount() && !image; ++row) {
                if (LinkCellView* linkCell = links->cellAt(row))
                    image = linkCell->imageView();
            }
            return links->isViewAppeared() && image && image->isVisible();
        }));
        QCoreApplication::processEvents();
        expectAtLeast(read(picture(window), areaIn(window, image, image->rect())), control, theme,
            "links panel's picture icon");

        // The scratchpad's "Click here to edit", 12-pixel light italic.
        split->switchToPanel(MainSplitViewController::SideboardPanel::Scratchpad);
        auto* scratchpad = split->findChild<ScratchpadViewController*>();
        ASSERT_TRUE(scratchpad);
        ASSERT_TRUE(TestSupport::waitFor([&] {
            return scratchpad->isViewAppeared() && scratchpad->placeholderView()->isVisible()
                && scratchpad->placeholderView()->secondaryTextField()->isVisible();
        }));
        QCoreApplication::processEvents();
        QLabel* prompt = scratchpad->placeholderView()->secondaryTextField();
        const QImage withPrompt = picture(window);
        expectAtLeast(read(withPrompt, areaIn(window, prompt, prompt->rect())), text, theme,
            "scratchpad's Click here to edit");
        if (qEnvironmentVariableIsSet("TW_SHOTS_DIR"))
            withPrompt.save(
                QDir(qEnvironmentVariable("TW_SHOTS_DIR")).filePath(u"thin-strokes-%1.png"_qs.arg(theme)));
    }
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// The launch window's callout card: its button ("Show Me Around") was the launch window's blue
// on the card's white, 2.70:1.
TEST_F(ThemeContrastTest, TheLaunchWindowsCalloutButtonReads)
{
    QTemporaryDir folder;
    LaunchedApplication application(folder.filePath(u"caches"_qs));
    CalloutViewController::setAnimationDurationScale(0);
    CalloutTemplateManager& manager = CalloutTemplateManager::shared();
    {
        QFile cache(manager.jsonURL());
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cache.write(R"([{"headline":"New to Tarnwick?","subheadline":"Take the short tour",)"
                    R"("body":"A few short pages.","buttonTitle":"Show Me Around",)"
                    R"("buttonAction":"getting-started"}])");
    }
    UserDefaults::standard().set(
        CalloutTemplateManager::cacheDateKey(), QDateTime::currentDateTimeUtc().addSecs(-10));
    application.delegate.openLaunchScreen();
    WindowController* controller = application.delegate.launchScreenWindowController();
    ASSERT_TRUE(controller);
    auto* launch = qobject_cast<LaunchScreenViewController*>(controller->contentViewController());
    ASSERT_TRUE(launch && launch->calloutTabViewController());
    CalloutViewController* card = nullptr;
    ASSERT_TRUE(TestSupport::waitFor([&] {
        card = qobject_cast<CalloutViewController*>(
            launch->calloutTabViewController()->selectedViewController());
        return card && card->contentAlpha() == 1.0 && card->mainButton()->isVisible();
    }));
    QCoreApplication::processEvents();
    CalloutButton* button = card->mainButton();
    ASSERT_EQ(button->text(), u"Show Me Around");
    Window* window = controller->windowIfLoaded();
    ASSERT_TRUE(window);
    expectReadable(
        read(picture(window), areaIn(window, button, button->rect())), u"launch window"_qs, "callout button");
    application.delegate.closeLaunchScreen();
    QFile::remove(manager.jsonURL());
    UserDefaults::standard().removeObject(CalloutTemplateManager::cacheDateKey());
    CalloutViewController::setAnimationDurationScale(1);
}

// The Characters window in every shipped theme: a row whose name carries a highlight colour is
// drawn on the table's surface like the others (it stayed white under light text in the dark
// themes), every cell of it readable. With TW_SHOTS_DIR set, the Midnight picture is saved there.
TEST_F(ThemeContrastTest, CharactersRowsWithAHighlightColourReadInEveryShippedTheme)
{
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"hall.fountain"_qs);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(
        path, "INT. HALL - DAY\n\nANNA\nWhere were you?\n\nBEN\nOut.\n\nANNA\nStay.\n"));
    LaunchedApplication application(folder.filePath(u"caches"_qs));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    HighlightColors colors;
    colors.insert(u"ANNA"_qs, QColor(0xff, 0xe8, 0x7a));
    document->setCharactersToHighlight(colors);
    ASSERT_TRUE(
        TestSupport::waitFor([&] { return document->cuesOnPages() && !document->isBuildPending(); }, 30000));
    application.delegate.openCharactersPanel();
    WindowController* charactersController = application.delegate.charactersWindowController();
    ASSERT_TRUE(charactersController);
    auto* list = qobject_cast<CharactersViewController*>(charactersController->contentViewController());
    ASSERT_TRUE(list);
    ASSERT_TRUE(TestSupport::waitFor([&] { return list->isViewAppeared(); }));
    Window* charactersWindow = charactersController->windowIfLoaded();
    ASSERT_TRUE(charactersWindow);

    const QStringList themes = listedThemeNames();
    ASSERT_EQ(themes.size(), 4);
    ThemePickerModel picker;
    for (const QString& theme : themes) {
        ASSERT_TRUE(picker.select(OutlineItem(OutlineItemType::Theme, theme, 0), document, window));
        QCoreApplication::processEvents();
        list->extractCharacters();
        list->reloadData();
        QCoreApplication::processEvents();
        ASSERT_EQ(list->characters().size(), 2);
        ASSERT_EQ(list->characters().first().name, u"ANNA");
        ASSERT_TRUE(list->characters().first().isHighlighted);
        const QImage painted = picture(charactersWindow);
        for (int column = 0; column < 3; ++column) {
            CharacterCellView* cell = list->cellView(0, column);
            ASSERT_TRUE(cell && cell->textField());
            QLabel* label = cell->textField();
            const QRect written(label->contentsRect().topLeft(),
                QSize(std::min(label->contentsRect().width(),
                          label->fontMetrics().horizontalAdvance(label->text()) + 24),
                    label->contentsRect().height()));
            QRect area = areaIn(charactersWindow, label, written);
            if (label->alignment() & Qt::AlignRight)
                area.moveRight(areaIn(charactersWindow, label, label->contentsRect()).right());
            expectReadable(read(painted, area), theme, "highlighted character row");
        }
        if (theme == u"Midnight" && qEnvironmentVariableIsSet("TW_SHOTS_DIR"))
            painted.save(
                QDir(qEnvironmentVariable("TW_SHOTS_DIR")).filePath(u"characters-highlight-midnight.png"_qs));
    }
    charactersWindow->close();
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// An empty check box in a window of standard controls shows its frame in every shipped theme
// (the toolkit's frame, a shade darker than the window, measured 1.1:1 in the dark ones).
TEST_F(ThemeContrastTest, EmptyCheckBoxFramesShowInEveryShippedTheme)
{
    QList<ListedTheme> themes = ThemeController::readThemesFromApplicationSupport();
    ASSERT_EQ(themes.size(), 4);
    for (const ListedTheme& listed : themes) {
        QWidget dialog;
        auto* column = new QVBoxLayout(&dialog);
        auto* box = new QCheckBox(u"Include Synopses"_qs, &dialog);
        column->addWidget(box);
        auto theme = std::make_shared<Theme>(listed.theme);
        WindowThemeFollower::attach(&dialog, [theme] { return theme; });
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        dialog.show();
        QCoreApplication::processEvents();
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const Reading reading = read(picture(&dialog), areaIn(&dialog, box, indicator));
        EXPECT_GE(reading.ratio, ThemePalette::controlRatio)
            << qPrintable(listed.name) << ": " << qPrintable(reading.text.name()) << " on "
            << qPrintable(reading.background.name());
    }
}

// The check boxes in a table's rows (the gender analysis flags each character so) show their
// frames too: the toolkit drew them 1.1–1.8:1 on the table.
TEST_F(ThemeContrastTest, EmptyCheckBoxesInTableRowsShowInEveryShippedTheme)
{
    QList<ListedTheme> themes = ThemeController::readThemesFromApplicationSupport();
    ASSERT_EQ(themes.size(), 4);
    for (const ListedTheme& listed : themes) {
        QWidget sheet;
        auto* column = new QVBoxLayout(&sheet);
        auto* table = new QTableWidget(1, 1, &sheet);
        auto* flag = new QTableWidgetItem;
        flag->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        flag->setCheckState(Qt::Unchecked);
        table->setItem(0, 0, flag);
        column->addWidget(table);
        auto theme = std::make_shared<Theme>(listed.theme);
        WindowThemeFollower::attach(&sheet, [theme] { return theme; });
        sheet.setAttribute(Qt::WA_DontShowOnScreen);
        sheet.resize(300, 200);
        sheet.show();
        QCoreApplication::processEvents();
        const Reading reading
            = read(picture(&sheet), areaIn(&sheet, table->viewport(), table->visualItemRect(flag)));
        EXPECT_GE(reading.ratio, ThemePalette::controlRatio)
            << qPrintable(listed.name) << ": " << qPrintable(reading.text.name()) << " on "
            << qPrintable(reading.background.name());
    }
}

} // namespace ThemeContrastTests
