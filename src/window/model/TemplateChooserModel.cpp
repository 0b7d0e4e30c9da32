/*
 * Turns a click on a stylesheet row into changes to the document, and answers what the chooser
 * shows for the current stylesheet. prepareForAppearance() takes the state from the document; a
 * click then runs through shouldSelectItem(), selectTemplate() and changeDocumentFileType(), and
 * the preferences are written last. The thumbnail, summary and font answers are looked up from the
 * stored stylesheet name on each call, so they follow it without any refresh. Storing into the
 * document can run observers that delete it, which is why a QPointer watches it between steps.
 */
#include "window/model/TemplateChooserModel.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/TemplateController.h"
#include "documents/TemplateType.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QPointer>
#include <QVariantMap>

namespace tw {

namespace {

// Both keys are shared by updateFontOptions(), which writes them, and fontOptions(), which reads
// them back; changing one would orphan the choices already stored.
const QString headingKey = QStringLiteral("heading");
const QString bodyKey = QStringLiteral("body");

// Goes from name to type to page template. An unknown name gives null, which thumbnailName() and
// summary() turn into no value.
std::shared_ptr<PageMetrics> pageTemplateNamed(const QString& stylesheet)
{
    const std::optional<TemplateType> type = TemplateController::templateTypeNamed(stylesheet);
    return type ? TemplateController::pageMetricsForTemplateType(*type) : nullptr;
}

std::optional<QString> stringEntry(const QVariantMap& map, const QString& key)
{
    // A missing key gives an invalid QVariant, which fails the type test. The test is exact, so a
    // stored number is refused rather than converted to text.
    const QVariant value = map.value(key);
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

TemplateChooserModel::TemplateChooserModel(QObject* parent)
    : QObject(parent)
{
}

TemplateChooserModel::~TemplateChooserModel() = default;

void TemplateChooserModel::setCurrentTemplate(const QString& name)
{
    // Stored before the signal, so a slot that reads currentTemplate() gets the new name.
    m_currentTemplate = name;
    Q_EMIT currentTemplateChanged();
}

void TemplateChooserModel::setCurrentFileType(const QString& fileType)
{
    m_currentFileType = fileType;
    Q_EMIT currentFileTypeChanged();
}

void TemplateChooserModel::prepareForAppearance(Document* document)
{
    // The outline is rebuilt even without a document; the stylesheet name and format text then
    // keep their earlier values.
    m_dataSource.fetchItems();
    if (!document)
        return;
    setCurrentTemplate(templateTypeRawValue(document->templateType()));
    setCurrentFileType(formatForMode(document->mode()));
}

QString TemplateChooserModel::formatForMode(DocumentMode mode)
{
    switch (mode) {
    case DocumentMode::markdown:
        return QStringLiteral("Markdown");
    case DocumentMode::plainText:
        return QStringLiteral("Unformatted");
    // Fountain leaves the switch for the shared return below, which also gives an answer for a
    // value outside the enumerators.
    case DocumentMode::fountain:
        break;
    }
    return QStringLiteral("Fountain");
}

QString TemplateChooserModel::formatForFileType(const QString& fileType)
{
    return fileType == u"Raw" ? QStringLiteral("Unformatted") : fileType;
}

std::optional<QString> TemplateChooserModel::thumbnailName() const
{
    const std::shared_ptr<PageMetrics> metrics = pageTemplateNamed(m_currentTemplate);
    if (!metrics)
        return std::nullopt;
    // QString::replace() works in place, so it is applied to a copy; otherwise the page template's
    // own name would get the hyphens.
    QString name = metrics->name;
    return name.replace(u' ', u'-');
}

std::optional<QString> TemplateChooserModel::summary() const
{
    const std::shared_ptr<PageMetrics> metrics = pageTemplateNamed(m_currentTemplate);
    if (!metrics)
        return std::nullopt;
    return metrics->summary;
}

qreal TemplateChooserModel::rowHeight(const OutlineItem& item)
{
    return item.type() == OutlineItemType::Format ? FormatRowHeight : TemplateRowHeight;
}

QString TemplateChooserModel::cellIdentifier(const OutlineItem& item)
{
    return item.type() == OutlineItemType::Format ? QStringLiteral("HeaderCell")
                                                  : QStringLiteral("TemplateCell");
}

QString TemplateChooserModel::headerText(const OutlineItem& item)
{
    return item.title().toUpper();
}

void TemplateChooserModel::prepareItem(OutlineItem& item, const QColor& labelColor) const
{
    // The type is compared as well as the title, so a format row that happened to carry the
    // stylesheet's name would not be marked active.
    item.prepareRow(
        labelColor, item.type() == OutlineItemType::Template && item.title() == m_currentTemplate);
}

bool TemplateChooserModel::shouldSelectItem(const OutlineItem& item, Document* document)
{
    if (item.type() != OutlineItemType::Template)
        return false;
    // The result is not passed on: a Template row answers true even when there is no document to
    // change.
    selectTemplate(item, document);
    return true;
}

bool TemplateChooserModel::selectTemplate(const OutlineItem& item, Document* document)
{
    if (!document)
        return false;
    // The title is copied: the outline may be rebuilt by an observer while this runs.
    const QString title = item.title();
    // The name is stored and announced before the type is looked up, so a title without a type
    // still becomes the current one while the document stays as it was.
    setCurrentTemplate(title);
    const std::optional<TemplateType> type = TemplateController::templateTypeNamed(title);
    if (!type)
        return false;

    // An observer of the mode change may close the document; nothing touches it after that.
    const QPointer<Document> guard(document);
    // Storing the stylesheet also stores its display name and the mode it implies (the first
    // of the choice's two mode changes).
    document->setTemplateType(*type);
    if (!guard)
        return false;
    const DocumentMode mode = TemplateController::documentModeForTemplateType(*type);
    const QString fileType = TemplateController::fileTypeOfTemplateType(*type);
    // Only the displayed text is translated. For "Raw" the chooser shows "Unformatted", while the
    // document and the preference below receive "Raw".
    setCurrentFileType(formatForFileType(fileType));
    changeDocumentFileType(fileType, mode, document);

    // These writes use local values only, so the choice is remembered for new documents even if
    // the document went away during the call above; the return value then is false.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(Global::UserDefaults::activeFileType(), fileType);
    defaults.set(Global::UserDefaults::activeStylesheet(), templateTypeRawValue(*type));
    return bool(guard);
}

void TemplateChooserModel::changeDocumentFileType(
    const QString& fileType, DocumentMode mode, Document* document)
{
    if (!document)
        return;
    const QPointer<Document> guard(document);
    // Read before setFileType() replaces it, because the comparison further down needs the old
    // type.
    const QString previous = document->fileType();
    document->setFileType(fileType);
    // Stored even when setTemplateType already stored it, so a choice writes the preference
    // and posts the mode change twice; the editor restyles only when the mode differs from the
    // one it last applied.
    document->setMode(mode);
    if (!guard)
        return;
    // Reset, a fresh one-unit progress and the 0.1 s timer that builds the PDF.
    document->requestRebuild();
    // Flipped rather than set, so the value differs after each real change: "Fountain" to
    // "Markdown" flips it, while choosing the same type again, or a first type where none was
    // stored, leaves it alone.
    if (!previous.isEmpty() && previous != fileType)
        document->setNavigatorItemsDidChange(!document->navigatorItemsDidChange());
    // Calling an empty std::function throws, so the callback is tested first. It receives the mode
    // read back from the document, not the argument.
    if (m_menuModeUpdate)
        m_menuModeUpdate(document->mode());
}

TemplateChooserModel::FontRows TemplateChooserModel::fontRows() const
{
    // The braces hold optionsShown, then headersShown. Names are matched exactly, so a new
    // stylesheet gets no font rows until it is listed here.
    if (m_currentTemplate == u"Graphic Novel" || m_currentTemplate == u"Manuscript")
        return { true, true };
    if (m_currentTemplate == u"Screenplay")
        return { true, false };
    return { false, std::nullopt };
}

QString TemplateChooserModel::customFontsKey(const QString& name)
{
    return QStringLiteral("CustomFonts") + name;
}

std::shared_ptr<PageMetrics> TemplateChooserModel::fontTemplateForName(const QString& name)
{
    if (name == u"Manuscript")
        return PageMetrics::ManuscriptCourier();
    if (name == u"Graphic Novel")
        return PageMetrics::GraphicNovel();
    if (name == u"Screenplay")
        return PageMetrics::Screenplay();
    // An unlisted name gets a default-constructed template instead of null, so fontOptions() can
    // read its font lists without a test.
    return std::make_shared<PageMetrics>();
}

std::optional<TemplateChooserModel::FontOptions> TemplateChooserModel::fontOptions() const
{
    const QVariant stored = UserDefaults::standard().objectForKey(customFontsKey(m_currentTemplate));
    // The stored type is tested because toMap() would turn an unrelated value into an empty map,
    // which would look like a choice with nothing selected.
    if (stored.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = stored.toMap();
    const std::optional<QString> heading = stringEntry(map, headingKey);
    const std::optional<QString> body = stringEntry(map, bodyKey);

    const std::shared_ptr<PageMetrics> metrics = fontTemplateForName(m_currentTemplate);
    FontOptions options;
    options.headingOptions = metrics->headingFontOptions;
    options.bodyOptions = metrics->bodyFontOptions;
    // indexOf() gives -1 for a name not in the list, the same value as the field's default, so a
    // font no longer offered reads as no selection.
    if (heading)
        options.selectedHeading = int(options.headingOptions.indexOf(*heading));
    if (body)
        options.selectedBody = int(options.bodyOptions.indexOf(*body));
    return options;
}

bool TemplateChooserModel::updateFontOptions(
    const std::optional<QString>& heading, const std::optional<QString>& body)
{
    // Starts empty and is not merged with the stored fonts: passing a body alone leaves out a
    // heading chosen earlier.
    QVariantMap fonts;
    if (heading)
        fonts.insert(headingKey, *heading);
    if (body)
        fonts.insert(bodyKey, *body);
    if (fonts.isEmpty())
        return false;
    UserDefaults::standard().set(customFontsKey(m_currentTemplate), fonts);
    // Posted after the store, so an observer that reads the preference in response finds the new
    // fonts.
    NotificationCenter::defaultCenter().post(NotificationName::resetPagination());
    return true;
}

} // namespace tw
