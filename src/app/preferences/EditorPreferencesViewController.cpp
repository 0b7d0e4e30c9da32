/*
 * Builds the editor pane as a form and connects it to the stored preferences. Each option is bound
 * to its key, which loads and stores it, and a user's change then also goes through
 * updatePreferences to the model. The font has no binding: it is chosen in a dialog, passes
 * through changeFont to the model, and is shown by updateFontField. That is why the pane watches
 * for restored defaults itself, from viewDidAppear to viewDidDisappear.
 */
#include "app/preferences/EditorPreferencesViewController.h"

#include "app/preferences/PreferenceBinding.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tw {

EditorPreferencesViewController::EditorPreferencesViewController(UserDefaults& defaults, QObject* parent)
    : ViewController(parent)
    , m_defaults(defaults)
    , m_model(defaults, NotificationCenter::defaultCenter())
{
}

EditorPreferencesViewController::~EditorPreferencesViewController()
{
    // The observer's callback uses this object, so it must not outlive it. A token of 0 means that
    // none is registered.
    if (m_restoreObserver)
        NotificationCenter::defaultCenter().removeObserver(m_restoreObserver);
    // The dialog is a child of the view. If the view has already deleted it, the QPointer is null
    // and the delete does nothing.
    delete m_fontPanel.data();
}

void EditorPreferencesViewController::loadView()
{
    namespace Keys = Global::UserDefaults;
    auto* view = new QWidget;
    auto* form = new QFormLayout(view);

    auto* fontRow = new QHBoxLayout;
    m_fontField = new QLineEdit;
    m_fontField->setReadOnly(true);
    m_fontField->setObjectName(QStringLiteral("fontField"));
    auto* fontButton = new QPushButton(QStringLiteral("Select…"));
    fontButton->setObjectName(QStringLiteral("fontButton"));
    connect(fontButton, &QPushButton::clicked, this, &EditorPreferencesViewController::openFontPanel);
    fontRow->addWidget(m_fontField, 1);
    fontRow->addWidget(fontButton);
    form->addRow(QStringLiteral("Editor font:"), fontRow);

    auto addChoice = [&](const QString& label, const QStringList& items, const QString& key) {
        auto* box = new QComboBox;
        // The items go in before the binding is made. The first item added to an empty box becomes
        // current, and a binding already in place would store that 0 over the user's choice.
        box->addItems(items);
        box->setObjectName(key);
        PreferenceBinding::bind(box, m_defaults, key);
        // Unlike currentIndexChanged, activated comes only from the user and after the index has
        // changed, so the binding has stored the new value by the time the model is told.
        connect(box, &QComboBox::activated, this, &EditorPreferencesViewController::updatePreferences);
        form->addRow(label, box);
    };
    // The position in the list is what gets stored: Narrow is 0, Medium 1, Wide 2. Reordering the
    // items would change the meaning of values already saved.
    addChoice(QStringLiteral("Column width:"),
        { QStringLiteral("Narrow"), QStringLiteral("Medium"), QStringLiteral("Wide") },
        Keys::columnWidthIndex());
    addChoice(QStringLiteral("Line spacing:"),
        { QStringLiteral("Tight"), QStringLiteral("Normal"), QStringLiteral("Loose") },
        Keys::lineSpacingIndex());

    auto addOption = [&](const QString& title, const QString& key) {
        auto* box = new QCheckBox(title);
        box->setObjectName(key);
        PreferenceBinding::bind(box, m_defaults, key);
        connect(box, &QCheckBox::clicked, this, &EditorPreferencesViewController::updatePreferences);
        form->addRow(QString(), box);
    };
    addOption(QStringLiteral("Capitalize scene headings as you type"), Keys::autocapitalizeSceneHeaders());
    addOption(QStringLiteral("Suggest completions"), Keys::enableAutocompletion());
    addOption(QStringLiteral("Link editor and preview scrolling"), Keys::linkScrolling());
    addOption(QStringLiteral("Remember the cursor position"), Keys::saveCursorPosition());
    // How the window looks while writing: these belong to the window state, which restoring the
    // defaults leaves alone.
    addOption(QStringLiteral("Hide the toolbar while typing"), Keys::autoHideToolbar());
    addOption(QStringLiteral("Live margins for transitions and centred text"), Keys::liveMargins());
    addOption(QStringLiteral("Large invisible characters"), Keys::useLargeInvisibles());
    setView(view);
}

void EditorPreferencesViewController::viewDidLoad()
{
    updateFontField();
}

void EditorPreferencesViewController::viewDidAppear()
{
    // Appearing twice without disappearing in between must not register a second observer, as the
    // first token would be lost and could not be removed.
    if (m_restoreObserver)
        return;
    m_restoreObserver = NotificationCenter::defaultCenter().addObserver(NotificationName::restoreDefaults(),
        nullptr, this, [this](const Notification&) { updateFontField(); });
}

void EditorPreferencesViewController::viewDidDisappear()
{
    if (m_restoreObserver)
        NotificationCenter::defaultCenter().removeObserver(m_restoreObserver);
    m_restoreObserver = 0;
}

void EditorPreferencesViewController::updateFontField()
{
    // There is no field until loadView has run. When the model has no text, the field keeps what
    // it shows.
    if (!m_fontField)
        return;
    if (const std::optional<QString> text = m_model.editorFontFieldText())
        m_fontField->setText(*text);
}

void EditorPreferencesViewController::openFontPanel()
{
    if (!m_fontPanel) {
        m_fontPanel = new QFontDialog(view());
        m_fontPanel->setOption(QFontDialog::DontUseNativeDialog);
        m_fontPanel->setWindowTitle(QStringLiteral("Fonts"));
        // The dialog delivers a complete font, so the conversion passed on ignores the stored one
        // and returns the choice. Connecting only when the dialog is made keeps one choice from
        // being applied several times.
        connect(m_fontPanel, &QFontDialog::fontSelected, this,
            [this](const QFont& chosen) { changeFont([chosen](const QFont&) { return chosen; }); });
    }
    if (const std::optional<QFont> font = m_model.editorFont())
        m_fontPanel->setCurrentFont(*font);
    m_fontPanel->open();
}

void EditorPreferencesViewController::changeFont(const std::function<QFont(const QFont&)>& convert)
{
    m_model.changeEditorFont(convert, [this] { updateFontField(); });
}

void EditorPreferencesViewController::updatePreferences()
{
    m_model.editorPreferencesChanged();
}

} // namespace tw
