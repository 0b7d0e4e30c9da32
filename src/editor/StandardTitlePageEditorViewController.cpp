/*
 * Runs the title page form as a sheet on the editor's window. present() creates the window
 * controller from a registered scene, hands the text view over as represented object and begins
 * the sheet; the form then starts from default values and takes over a title page already in the
 * text. Values pass between the fields and m_model in field order, so the position of a text view
 * in m_allTextViews must equal its Field number. Insert writes the model into the text engine, and
 * closing clears the represented object, which cuts the form off from the text.
 */
#include "editor/StandardTitlePageEditorViewController.h"

#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "ui/FieldTextView.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tw {

namespace {

const QString storyboardName = QStringLiteral("TitlePageEditor");

// Labels and heights (in lines) of the fields, in field order.
struct FieldLayout {
    const char16_t* label;
    int lines;
};
// Indexed by the Field number, so the rows must stay in the order of TitlePageEditorModel's
// fields. The array takes its size from fieldCount: a field added there without a row here would
// get a null label and zero lines.
constexpr FieldLayout fieldLayouts[TitlePageEditorModel::fieldCount] = {
    { u"Title", 2 },
    { u"Credit", 1 },
    { u"Authors", 4 },
    { u"Source", 2 },
    { u"Contact", 3 },
    { u"Date", 1 },
    { u"Revision", 1 },
};

} // namespace

StandardTitlePageEditorViewController::StandardTitlePageEditorViewController(QObject* parent)
    : ViewController(parent)
    , m_today(QDate::currentDate())
{
}

StandardTitlePageEditorViewController::~StandardTitlePageEditorViewController() = default;

void StandardTitlePageEditorViewController::registerScene(SceneRegistry& registry)
{
    // The scene is registered once as a factory; each instantiation builds a new window controller
    // with its own form and model.
    registry.registerScene(storyboardName, QString(), [] {
        auto controller = std::make_unique<WindowController>();
        controller->setContentViewController(new StandardTitlePageEditorViewController);
        return std::unique_ptr<QObject>(controller.release());
    });
}

// Returns null when the text view, the parent window or the scene is missing or has other content,
// and then no sheet is begun. The caller owns the result.
std::unique_ptr<WindowController> StandardTitlePageEditorViewController::present(
    TWTextView* textView, Window* parentWindow)
{
    if (!textView || !parentWindow)
        return nullptr;
    std::unique_ptr<WindowController> controller
        = SceneRegistry::shared().instantiateController<WindowController>(storyboardName);
    if (!controller)
        return nullptr;
    auto* editor = qobject_cast<StandardTitlePageEditorViewController*>(controller->contentViewController());
    if (!editor)
        return nullptr;
    // Both are set before the sheet begins, because viewWillAppear reads the existing title page
    // through the represented object and close() needs the parent window.
    editor->setRepresentedObject(textView);
    editor->setParentWindow(parentWindow);
    Window* sheet = controller->window();
    sheet->setTitle(QStringLiteral("Title Page"));
    parentWindow->beginSheet(sheet);
    return controller;
}

void StandardTitlePageEditorViewController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    auto* form = new QFormLayout;
    for (int field = 0; field < TitlePageEditorModel::fieldCount; ++field) {
        // The fields are made as direct children of the view, in field order; viewDidLoad finds
        // them again by exactly that.
        auto* text = new FieldTextView(view);
        const auto which = TitlePageEditorModel::Field(field);
        text->setObjectName(TitlePageEditorModel::info(which).defaultKey);
        text->setKeyName(TitlePageEditorModel::info(which).defaultKey);
        text->setFieldTextViewDelegate(this);
        text->setTabChangesFocus(false);
        const int lineHeight = text->fontMetrics().lineSpacing();
        // The field shows its number of lines plus 12 pixels of room: at a line spacing of 16, the
        // two-line title is 2 * 16 + 12 = 44 pixels high.
        text->setFixedHeight(lineHeight * fieldLayouts[field].lines + 12);
        text->setMinimumWidth(360);
        form->addRow(QString::fromUtf16(fieldLayouts[field].label), text);
    }
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(view);
    QPushButton* clear = buttons->addButton(QStringLiteral("Clear All"), QDialogButtonBox::ResetRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* insert = buttons->addButton(QStringLiteral("Insert"), QDialogButtonBox::AcceptRole);
    insert->setDefault(true);
    connect(clear, &QPushButton::clicked, this, &StandardTitlePageEditorViewController::clearAll);
    connect(cancel, &QPushButton::clicked, this, &StandardTitlePageEditorViewController::close);
    connect(
        insert, &QPushButton::clicked, this, &StandardTitlePageEditorViewController::insertTitlePageValue);
    layout->addWidget(buttons);
    setView(view);
}

void StandardTitlePageEditorViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // findChildren returns direct children in the order they were added, which makes the list
    // index the Field number.
    m_allTextViews = view()->findChildren<FieldTextView*>(QString(), Qt::FindDirectChildrenOnly);
    m_model.addDefaultValues(m_today);
    showModelValues();
}

void StandardTitlePageEditorViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // With no field focused yet this selects the first one.
    moveToNextField();
    loadExistingTitlePage();
}

// The represented object may be a text view or a text engine itself. After close() it is null, and
// so is the result.
TextEngine* StandardTitlePageEditorViewController::engine() const
{
    if (auto* textView = qobject_cast<TWTextView*>(representedObject()))
        return textView->engine();
    return qobject_cast<TextEngine*>(representedObject());
}

void StandardTitlePageEditorViewController::loadExistingTitlePage()
{
    TextEngine* textEngine = engine();
    // When the text holds no title page that the model can load, the default values from
    // viewDidLoad stay in the fields.
    if (!textEngine || !m_model.loadExistingTitlePage(textEngine->string()))
        return;
    // The model emptied the fields it did not fill; the title field keeps the focus.
    showModelValues();
    if (!m_allTextViews.isEmpty())
        m_allTextViews.constFirst()->setFocus(Qt::OtherFocusReason);
}

void StandardTitlePageEditorViewController::showModelValues()
{
    for (int field = 0; field < m_allTextViews.size(); ++field) {
        const auto which = TitlePageEditorModel::Field(field);
        m_allTextViews.at(field)->setPlainText(m_model.value(which));
        m_allTextViews.at(field)->setKeyName(m_model.keyName(which));
    }
}

void StandardTitlePageEditorViewController::takeFieldValues()
{
    // Edits live only in the text views until this copies them to the model, so it has to run
    // before the model is written out.
    for (int field = 0; field < m_allTextViews.size(); ++field)
        m_model.setValue(TitlePageEditorModel::Field(field), m_allTextViews.at(field)->toPlainText());
}

void StandardTitlePageEditorViewController::close()
{
    QWidget* content = viewIfLoaded();
    auto* sheet = content ? qobject_cast<Window*>(content->window()) : nullptr;
    // Returning early leaves the represented object in place, so the form stays usable if there is
    // no sheet to end.
    if (!m_parentWindow || !sheet)
        return;
    setRepresentedObject(nullptr);
    m_parentWindow->endSheet(sheet);
}

void StandardTitlePageEditorViewController::clearAll()
{
    m_model.clearAll();
    for (FieldTextView* text : std::as_const(m_allTextViews))
        text->clear();
    if (!m_allTextViews.isEmpty()) {
        m_allTextViews.constFirst()->selectAll();
        m_allTextViews.constFirst()->setFocus(Qt::OtherFocusReason);
    }
}

void StandardTitlePageEditorViewController::insertTitlePageValue()
{
    // The insertion must come before close(), which clears the object that engine() reads.
    if (TextEngine* textEngine = engine()) {
        takeFieldValues();
        m_model.insertTitlePage(*textEngine);
    }
    close();
}

int StandardTitlePageEditorViewController::indexOfViewWithFocus() const
{
    QWidget* content = viewIfLoaded();
    QWidget* focused = content ? content->window()->focusWidget() : nullptr;
    for (int index = 0; index < m_allTextViews.size(); ++index) {
        if (m_allTextViews.at(index) == focused)
            return index;
    }
    // The list size stands for "no field has the focus"; moveToNextField depends on this value.
    return int(m_allTextViews.size());
}

void StandardTitlePageEditorViewController::moveToNextField()
{
    if (m_allTextViews.isEmpty())
        return;
    const int focused = indexOfViewWithFocus();
    if (focused < m_allTextViews.size()) {
        FieldTextView* current = m_allTextViews.at(focused);
        // Moving the cursor to the start drops the selection of the field being left, so only the
        // new field shows one.
        QTextCursor cursor = current->textCursor();
        cursor.setPosition(0);
        current->setTextCursor(cursor);
    }
    // Wraps round: with seven fields, 2 leads to 3, the last index 6 leads to 0, and so does 7,
    // the value for no focus.
    const int next = focused + 1 < m_allTextViews.size() ? focused + 1 : 0;
    FieldTextView* field = m_allTextViews.at(next);
    field->selectAll();
    field->setFocus(Qt::TabFocusReason);
}

} // namespace tw
