// tw-shot --scene NAME OUT.png [--theme NAME] [--size WxH] [--dpr RATIO] [--file DOCUMENT]
// tw-shot FILE OUT.png --tab editor [--theme NAME] [--size WxH] [--dpr RATIO]
// tw-shot --scene document-window OUT.png --tab preview [--file DOCUMENT] [other options]
//
// The second form opens FILE (Fountain, Markdown or plain text, by its extension) in the
// editor's text view, styled live by the formatter of its mode in the theme's colours, and
// renders the view (default size 1000 x 800).
//
// Renders one interface scene offscreen to a PNG, for reviewing windows without a display. The
// scene is built as the application builds it (SceneRegistry), shows a fresh untitled document
// (its represented object) whose theme is NAME (default: the theme a new document loads,
// "Classic"), is laid out at WxH device-independent pixels (default: its own size hint), shown,
// and grabbed at a device pixel ratio of 1, or drawn at RATIO (1 to 4) device pixels per
// device-independent pixel.
//
// Scenes: "theme-picker" (the theme popover's content), or any registered scene as
// "Storyboard/Identifier" ("Document/Themes Panel"; a scene whose controller is a window
// controller, such as "LaunchScreen", is shown in its own window), "document-window" (the
// document window of the document read from --file, or of a fresh one, at the size a first
// window gets unless --size says otherwise; with "--tab preview" it shows its Preview tab once the
// PDF of the document is built and displayed, and removes the preview file it wrote), or "Controls": a
// contact sheet of every shared control in the theme, in the states normal, hover, pressed and disabled.
// Settings and application data live in a private temporary home (ToolSupport), so only the shipped themes
// are listed.
//
// For the document window: --panel NAME shows that side panel (navigator, bin, locations,
// statistics, scratchpad), --select TEXT selects the first occurrence of TEXT in the editor,
// --bin-card TEXT puts a card at the front of the bin and --milestone COUNT adds a milestone of
// COUNT reached now (sample contents for reviewing those panels; the document is not saved),
// --sidebar-text-size 0|1|2 sets the side panels' text size (Small, Medium, Large),
// --sidebar-width W drags the open sideboard to W pixels in a wide window before the window takes
// --size (the window then narrows as a writer would narrow it).
//
// Exit status: 0 on success, 1 when the scene or theme is unknown or the PNG cannot be written,
// 2 on a usage error.

#include "app/ApplicationScenes.h"
#include "common/Global.h"
#include "common/UserDefaultsHandler.h"
#include "documents/Document.h"
#include "documents/DocumentClassForType.h"
#include "documents/DocumentTypes.h"
#include "documents/Milestone.h"
#include "documents/TextStorage.h"
#include "editor/EditorViewController.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/ScreenGlyphs.h"
#include "platform/widgets/ScrollerStyle.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "text/TWTextView.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"
#include "text/model/TextEngine.h"
#include "ui/ThemesViewController.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePalette.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/PreviewViewController.h"

#include "ControlsSheet.h"
#include "ToolSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <optional>

using namespace tw;

namespace {

int usage()
{
    std::fputs(
        "usage: tw-shot --scene NAME OUT.png [--theme NAME] [--size WxH] [--dpr RATIO] [--file DOCUMENT]\n"
        "       tw-shot FILE OUT.png --tab editor [--theme NAME] [--size WxH] [--dpr RATIO]\n"
        "       tw-shot --scene document-window OUT.png --tab preview|editor-after-preview [--file "
        "DOCUMENT]\n"
        "               [--theme NAME]\n",
        stderr);
    return 2;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "tw-shot: %s\n", qUtf8Printable(message));
    return 1;
}

// The command line: options that take a value, and the positional arguments in order. New
// options are added to `valueOptions`.
struct Arguments {
    QMap<QString, QString> options;
    QStringList positional;
};

std::optional<Arguments> parseArguments(const QStringList& arguments)
{
    static const QStringList valueOptions = { QStringLiteral("--scene"), QStringLiteral("--theme"),
        QStringLiteral("--size"), QStringLiteral("--dpr"), QStringLiteral("--file"), QStringLiteral("--tab"),
        QStringLiteral("--panel"), QStringLiteral("--select"), QStringLiteral("--bin-card"),
        QStringLiteral("--milestone"), QStringLiteral("--sidebar-text-size"),
        QStringLiteral("--sidebar-width") };
    Arguments parsed;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        if (!argument.startsWith(u"--") || argument == u"--") {
            parsed.positional.append(argument);
            continue;
        }
        if (!valueOptions.contains(argument) || index + 1 >= arguments.size()
            || parsed.options.contains(argument))
            return std::nullopt;
        parsed.options.insert(argument, arguments[++index]);
    }
    return parsed;
}

std::optional<QSize> parseSize(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    if (size.width() < 1 || size.height() < 1 || size.width() > 8192 || size.height() > 8192)
        return std::nullopt;
    return size;
}

std::optional<qreal> parseRatio(const QString& text)
{
    bool ok = false;
    const double ratio = text.toDouble(&ok);
    if (!ok || !(ratio >= 1 && ratio <= 4))
        return std::nullopt;
    return ratio;
}

// `widget` drawn at `ratio` device pixels per device-independent pixel.
QImage render(QWidget& widget, qreal ratio)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// Short names of scenes for the command line.
std::pair<QString, QString> sceneKey(const QString& name)
{
    if (name == u"theme-picker")
        return { QStringLiteral("Document"), QStringLiteral("Themes Panel") };
    const qsizetype slash = name.indexOf(u'/');
    if (slash < 0)
        return { name, QString() };
    return { name.left(slash), name.mid(slash + 1) };
}

void registerScenes(SceneRegistry& registry)
{
    ApplicationScenes::registerAll(registry);
}

// Shows `window` offscreen at `size` (or its own size) and writes its picture.
int shoot(QWidget& window, const std::optional<QSize>& size, const std::optional<qreal>& ratio,
    const QString& output, const std::function<void()>& prepare = {},
    const std::function<void()>& beforeResize = {})
{
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QApplication::processEvents();
    if (beforeResize) {
        beforeResize();
        QApplication::processEvents();
    }
    if (size)
        window.resize(*size);
    if (prepare) {
        QApplication::processEvents();
        prepare();
    }
    // Let deferred layout and the short delays of the windows (logo, dot) settle.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QImage image = ratio ? render(window, *ratio) : window.grab().toImage();
    if (!image.save(output, "PNG"))
        return fail(QStringLiteral("%1: cannot write the PNG").arg(output));
    return 0;
}

// The type the window opens a text file of this extension as; Fountain for any other.
QString typeNameForPath(const QString& path)
{
    const QString typeName = DocumentTypes::plainTextTypeForPath(path);
    return typeName.isEmpty() ? DocumentTypes::fountain() : typeName;
}

// The editor tab's text view over `input`, styled by the formatter of its mode in `theme`.
int shootEditor(const QString& input, const QString& output, const std::optional<QString>& themeName,
    std::optional<QSize> size, std::optional<qreal> ratio)
{
    UserDefaultsHandler::registerDefaults();
    std::unique_ptr<Document> document = makeDocumentForExtension(QFileInfo(input).suffix());
    Error error;
    if (!document || !document->readFromPath(input, typeNameForPath(input), &error))
        return fail(QStringLiteral("cannot read %1: %2").arg(input, error.localizedDescription));
    ThemeController* themes = ThemeController::forDocument(*document);
    if (themeName) {
        const std::optional<QString> path = ThemeController::urlForThemeNamed(*themeName);
        if (!path)
            return fail(QStringLiteral("no theme named \"%1\"").arg(*themeName));
        themes->loadThemeFile(*path);
    }
    const Theme& theme = *themes->currentTheme();
    const bool fountain = typeNameForPath(input) == DocumentTypes::fountain();

    TextEngine engine(document->textStorage(), document->undoManager());
    TWTextView view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size.value_or(QSize(1000, 800)));
    view.setEditorFont(fountain ? FontSpec(QStringLiteral("Courier Prime"), 12)
                                : FontSpec(QStringLiteral("Tarnwick Sans"), 14));
    view.setEngine(&engine);
    view.awakeFromNib();
    view.setCanResizeMargins(true);
    view.resizeMargins();
    // As the editor does: the light I-beam and light scroller knobs show on a dark theme.
    const bool dark = theme.mode() == ThemeDisplayMode::dark;
    view.setCursorMode(dark ? CursorMode::light : CursorMode::dark);
    ScrollerStyle::apply(view, dark ? ScrollerKnobStyle::light : ScrollerKnobStyle::defaultStyle);
    view.setInsertionPointColor(theme.insertionPointColor());
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, theme.backgroundColor());
    palette.setColor(QPalette::Text, theme.textColor());
    ThemePalette::applySelection(palette, theme);
    view.setPalette(palette);
    view.layoutManager().setInvisiblesColor(theme.color(Theme::Color::invisibles));
    view.layoutManager().setMarkupColor(theme.color(Theme::Color::markup));
    engine.setMaxColumnWidth(view.maxColumnWidth());

    const auto common = [&](CommonTextFormatter& formatter) {
        formatter.setTextColor(theme.textColor());
        formatter.setMarkupColor(theme.color(Theme::Color::markup));
        formatter.setSectionHeaderColor(theme.color(Theme::Color::sectionHeader));
        formatter.setNotesColor(theme.color(Theme::Color::notes));
        formatter.setSynopsisColor(theme.synopsisColor());
        formatter.setHighlightTextColor(theme.color(Theme::Color::highlightText));
        formatter.setHighlightBackgroundColor(theme.color(Theme::Color::highlightBackground));
        formatter.setMaxColumnWidth(view.maxColumnWidth());
    };
    std::unique_ptr<CommonTextFormatter> formatter;
    if (fountain) {
        auto screenplay = std::make_unique<FountainTextFormatter>();
        common(*screenplay);
        screenplay->setSceneHeaderColor(theme.color(Theme::Color::sceneHeader));
        screenplay->setCharacterHighlightingTextColor(theme.color(Theme::Color::characterHighlightingText));
        QHash<QString, QColor> highlighted;
        const HighlightColors& chosen = document->charactersToHighlight();
        for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
            highlighted.insert(it.key(), it.value());
        screenplay->setCharacterNameColorPairs(highlighted);
        formatter = std::move(screenplay);
    } else {
        auto prose = std::make_unique<MarkdownTextFormatter>();
        common(*prose);
        prose->setLinkColor(theme.color(Theme::Color::link));
        prose->setCodeBlockTextColor(theme.color(Theme::Color::codeBlockText));
        prose->setCodeBlockBackgroundColor(theme.color(Theme::Color::codeBlockBackground));
        formatter = std::move(prose);
    }
    if (typeNameForPath(input) != DocumentTypes::plainText())
        formatter->attachToTextView(&engine);
    engine.applyPendingParagraphStyles();

    view.show();
    view.setFocus();
    QApplication::processEvents();
    const QImage image = render(view, ratio.value_or(1));
    if (formatter->textView())
        formatter->detachTextView();
    if (!image.save(output, "PNG"))
        return fail(QStringLiteral("%1: cannot write the PNG").arg(output));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    ToolSupport::prepareEnvironment();
    QApplication app(argc, argv);
    // Glyphs as the application draws them.
    ScreenGlyphs::drawAllFacesAlike();
    QApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    ToolSupport::startUp();
    ThemeController::install();
    // As at launch: the registered preferences (sidebar open, column width...) apply.
    UserDefaultsHandler::registerDefaults();

    const std::optional<Arguments> arguments = parseArguments(QApplication::arguments());
    if (!arguments)
        return usage();
    if (arguments->options.contains(QStringLiteral("--sidebar-text-size")))
        UserDefaults::standard().set(Global::UserDefaults::sidebarTextSize(),
            arguments->options.value(QStringLiteral("--sidebar-text-size")).toInt());
    const bool editorTab = arguments->options.value(QStringLiteral("--tab")) == u"editor";
    // "editor-after-preview": the Editor tab again after the Preview tab showed its PDF.
    const bool backFromPreview = arguments->options.value(QStringLiteral("--tab")) == u"editor-after-preview";
    const bool previewTab
        = backFromPreview || arguments->options.value(QStringLiteral("--tab")) == u"preview";
    if (arguments->options.contains(QStringLiteral("--tab")) && !editorTab && !previewTab)
        return usage();
    if (previewTab && arguments->options.value(QStringLiteral("--scene")) != u"document-window")
        return usage();
    if (previewTab)
        PDFOutput::install();
    if (editorTab
            ? (arguments->positional.size() != 2 || arguments->options.contains(QStringLiteral("--scene")))
            : (arguments->positional.size() != 1 || !arguments->options.contains(QStringLiteral("--scene"))))
        return usage();
    const QString output = arguments->positional.last();
    Error problem;
    std::optional<QString> input;
    if (editorTab) {
        input = ToolSupport::resolvedInput(arguments->positional.first(), &problem);
        if (!input)
            return fail(problem.localizedDescription);
    }
    if (!ToolSupport::checkOutput(input.value_or(QString()), output, { QStringLiteral("png") }, &problem))
        return fail(problem.localizedDescription);
    std::optional<QSize> size;
    if (arguments->options.contains(QStringLiteral("--size"))) {
        size = parseSize(arguments->options.value(QStringLiteral("--size")));
        if (!size)
            return usage();
    }

    std::optional<qreal> ratio;
    if (arguments->options.contains(QStringLiteral("--dpr"))) {
        ratio = parseRatio(arguments->options.value(QStringLiteral("--dpr")));
        if (!ratio)
            return usage();
    }

    if (editorTab) {
        std::optional<QString> theme;
        if (arguments->options.contains(QStringLiteral("--theme")))
            theme = arguments->options.value(QStringLiteral("--theme"));
        return shootEditor(*input, output, theme, size, ratio);
    }

    std::unique_ptr<Document> document;
    if (arguments->options.contains(QStringLiteral("--file"))) {
        DocumentController controller;
        DocumentTypes::registerAllTypes(controller);
        const QString path = QFileInfo(arguments->options.value(QStringLiteral("--file"))).absoluteFilePath();
        std::unique_ptr<DocumentBase> read
            = controller.makeDocument(path, controller.typeForPath(path), &problem);
        if (!read || !qobject_cast<Document*>(read.get()))
            return fail(QStringLiteral("%1: %2").arg(path, problem.localizedDescription));
        document.reset(static_cast<Document*>(read.release()));
        document->setParent(nullptr);
    } else {
        document = Document::make();
    }
    if (arguments->options.contains(QStringLiteral("--theme"))) {
        const QString name = arguments->options.value(QStringLiteral("--theme"));
        const std::optional<QString> path = ThemeController::urlForThemeNamed(name);
        if (!path) {
            QStringList names;
            for (const ListedTheme& theme : ThemeController::readThemesFromApplicationSupport())
                names.append(theme.name);
            return fail(QStringLiteral("no theme named \"%1\" (themes: %2)").arg(name, names.join(u", ")));
        }
        ThemeController::forDocument(*document)->loadThemeFile(*path);
    }

    // Sample contents for the side panels: a card in the bin, a milestone reached today.
    if (arguments->options.contains(QStringLiteral("--bin-card")))
        document->setBinnedObjects(
            QStringList(arguments->options.value(QStringLiteral("--bin-card"))) + document->binnedObjects());
    if (arguments->options.contains(QStringLiteral("--milestone"))) {
        Milestone reached;
        reached.date = QDateTime::currentDateTime();
        reached.count = arguments->options.value(QStringLiteral("--milestone")).toInt();
        reached.goal = reached.count;
        document->setMilestones(document->milestones() + QList<Milestone> { reached });
    }

    if (arguments->options.value(QStringLiteral("--scene")) == u"Controls") {
        ControlsSheet sheet(*ThemeController::forDocument(*document)->currentTheme());
        sheet.setAttribute(Qt::WA_DontShowOnScreen);
        sheet.show();
        QApplication::processEvents();
        if (size)
            sheet.resize(*size);
        if (!render(sheet, ratio.value_or(1)).save(output, "PNG"))
            return fail(QStringLiteral("%1: cannot write the PNG").arg(output));
        return 0;
    }

    SceneRegistry& registry = SceneRegistry::shared();
    registerScenes(registry);
    QString sceneName = arguments->options.value(QStringLiteral("--scene"));
    if (sceneName == u"document-window")
        sceneName = QStringLiteral("Document/Document Window Controller");
    const auto [storyboard, identifier] = sceneKey(sceneName);
    if (std::unique_ptr<WindowController> windowController
        = registry.instantiateController<WindowController>(storyboard, identifier)) {
        windowController->setDocument(document.get());
        if (ViewController* content = windowController->contentViewController())
            content->setRepresentedObject(document.get());
        Window* window = windowController->window();
        if (!window)
            return fail(QStringLiteral("scene \"%1\" has no window").arg(sceneName));
        QString previewFile;
        if (previewTab) {
            auto* container
                = windowController->contentViewController()->findChild<MainContainerViewController*>();
            auto* preview = windowController->contentViewController()->findChild<PreviewViewController*>();
            if (!container || !preview)
                return fail(QStringLiteral("the document window has no Preview tab"));
            window->setAttribute(Qt::WA_DontShowOnScreen);
            window->show();
            container->switchToPreview();
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 30000
                && (preview->pdfFilePath().isEmpty()
                    || preview->model().pdfIdentifier() != document->pdfIdentifier()
                    || document->isBuildPending()))
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            previewFile = preview->pdfFilePath();
            if (previewFile.isEmpty())
                return fail(QStringLiteral("the preview got no PDF"));
            if (backFromPreview) {
                container->switchToEditor();
                for (int round = 0; round < 10; ++round)
                    QApplication::processEvents();
            }
        }
        const auto widenSidebar = [&] {
            auto* split = qobject_cast<MainSplitViewController*>(windowController->contentViewController());
            bool valid = false;
            const int width = arguments->options.value(QStringLiteral("--sidebar-width")).toInt(&valid);
            if (!split || !valid)
                return;
            split->openSidebar();
            window->resize(1600, window->height());
            QApplication::processEvents();
            split->setPosition(width, 0);
        };
        const int status = shoot(
            *window, size, ratio, output,
            [&] {
                auto* split
                    = qobject_cast<MainSplitViewController*>(windowController->contentViewController());
                const QString panel = arguments->options.value(QStringLiteral("--panel"));
                static const QMap<QString, MainSplitViewController::SideboardPanel> panels {
                    { QStringLiteral("navigator"), MainSplitViewController::SideboardPanel::Navigator },
                    { QStringLiteral("bin"), MainSplitViewController::SideboardPanel::Bin },
                    { QStringLiteral("locations"), MainSplitViewController::SideboardPanel::Locations },
                    { QStringLiteral("statistics"), MainSplitViewController::SideboardPanel::Statistics },
                    { QStringLiteral("scratchpad"), MainSplitViewController::SideboardPanel::Scratchpad },
                };
                if (split && panels.contains(panel))
                    split->switchToPanel(panels.value(panel));
                const QString selected = arguments->options.value(QStringLiteral("--select"));
                auto* editor = windowController->contentViewController()->findChild<EditorViewController*>();
                if (editor && editor->textView() && !selected.isEmpty()) {
                    TWTextView* view = editor->textView();
                    const qsizetype start = view->toPlainText().indexOf(selected);
                    if (start >= 0) {
                        QTextCursor cursor = view->textCursor();
                        cursor.setPosition(int(start));
                        cursor.setPosition(int(start + selected.size()), QTextCursor::KeepAnchor);
                        view->setTextCursor(cursor);
                        view->setFocus();
                    }
                }
            },
            widenSidebar);
        if (!previewFile.isEmpty())
            QFile::remove(previewFile);
        window->closeWithoutAsking();
        return status;
    }
    std::unique_ptr<ViewController> controller
        = registry.instantiateController<ViewController>(storyboard, identifier);
    if (!controller)
        return fail(
            QStringLiteral("no scene \"%1\"").arg(arguments->options.value(QStringLiteral("--scene"))));

    Window window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    if (auto* picker = qobject_cast<ThemesViewController*>(controller.get()))
        picker->setParentWindow(&window);
    controller->setRepresentedObject(document.get());
    window.setContentViewController(controller.get());
    window.show();
    QApplication::processEvents();
    window.resize(size.value_or(window.sizeHint()));
    QApplication::processEvents();

    const QImage image = ratio ? render(window, *ratio) : window.grab().toImage();
    if (!image.save(output, "PNG"))
        return fail(QStringLiteral("%1: cannot write the PNG").arg(output));
    window.closeWithoutAsking();
    return 0;
}
