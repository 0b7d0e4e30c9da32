/*
 * Builds and drives the stylesheet chooser: a list of templates and, beside it, the current one's
 * title, picture, description, format and font pop-ups. The state is in m_model. Clicks and arrow
 * keys both end in shouldSelectItem(), which passes the choice to the model and then rebuilds the
 * rows, while the title, picture, description and format follow the model's signals. The widgets
 * are made in loadView(), so methods that may run earlier call view() or test a pointer first.
 * Heights are worked out in fitOutline(), after a reload and when the available room changes.
 */
#include "window/TemplatesViewController.h"

#include "documents/Document.h"
#include "platform/widgets/SceneRegistry.h"
#include "ui/PillCellView.h"
#include "ui/PillTextField.h"
#include "ui/PopUpButton.h"
#include "window/TemplateThumbnails.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace tw {

namespace {

constexpr int outlineWidth = 200;
constexpr int detailsWidth = 260;
constexpr int maximumOutlineHeight = 640;
constexpr int minimumViewHeight = 420;

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    // The colour is copied from the palette inherited at this moment and then stays fixed on the
    // label.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

// A row of the options area: a caption and its pop-up.
QWidget* fontRow(const QString& caption, PopUpButton* popUp, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* label = captionLabel(caption, row);
    label->setFixedWidth(64);
    layout->addWidget(label);
    popUp->setParent(row);
    layout->addWidget(popUp, 1);
    return row;
}

std::optional<QString> selectedTitle(const PopUpButton* popUp)
{
    // Index -1 (an empty pop-up or no selection) becomes nullopt, where currentText() alone would
    // give an empty string.
    if (popUp->currentIndex() < 0)
        return std::nullopt;
    return popUp->currentText();
}

void fill(PopUpButton* popUp, const QStringList& names, int selected)
{
    // The old selection goes with the old list; it comes back only if the caller passes its index
    // in `selected`.
    popUp->clear();
    popUp->addItems(names);
    if (selected >= 0)
        popUp->setCurrentIndex(selected);
}

} // namespace

TemplatesViewController::TemplatesViewController(QObject* parent)
    : ViewController(parent)
{
    // Connected before any widget exists, so both handlers have to cope with null labels.
    connect(&m_model, &TemplateChooserModel::currentTemplateChanged, this,
        &TemplatesViewController::currentTemplateDidChange);
    connect(&m_model, &TemplateChooserModel::currentFileTypeChanged, this, [this] {
        if (m_fileTypeLabel)
            m_fileTypeLabel->setText(m_model.currentFileType());
    });
}

TemplatesViewController::~TemplatesViewController() = default;

void TemplatesViewController::registerScene(SceneRegistry& registry)
{
    registry.registerScene(QStringLiteral("Templates"), QStringLiteral("Templates View Controller"),
        [] { return std::make_unique<TemplatesViewController>(); });
}

void TemplatesViewController::loadView()
{
    auto* view = new QWidget;
    // Set before any child is made: captionLabel() takes its colour from the inherited palette,
    // and a later change would not reach the captions.
    view->setPalette(PickerOutlineView::lightPalette());
    view->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(view);
    // Both columns have fixed widths, so the layout asks for 200 + 16 + 260 + 16 = 492 across, the
    // last 16 being the right margin.
    layout->setContentsMargins(0, 0, 16, 12);
    layout->setSpacing(16);

    m_outlineView = new PickerOutlineView(QMargins(8, 8, 8, 8), view);
    m_outlineView->setObjectName(QStringLiteral("outlineView"));
    m_outlineView->setFixedWidth(outlineWidth);
    // The arrow keys choose, as a click does; format rows are passed over.
    m_outlineView->setKeyChoice(
        [](const OutlineItem& item) { return item.type() == OutlineItemType::Template; },
        [this](const std::shared_ptr<OutlineItem>& item) { shouldSelectItem(item); });
    // The list starts at the top of the popover whatever the height of the details beside it.
    layout->addWidget(m_outlineView, 0, Qt::AlignTop);

    auto* details = new QWidget(view);
    m_detailsView = details;
    details->setFixedWidth(detailsWidth);
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);

    m_templateLabel = new QLabel(details);
    m_templateLabel->setObjectName(QStringLiteral("templateLabel"));
    QFont title = m_templateLabel->font();
    title.setPixelSize(17);
    title.setWeight(QFont::DemiBold);
    m_templateLabel->setFont(title);
    column->addWidget(m_templateLabel);

    m_thumbnailImageView = new QLabel(details);
    m_thumbnailImageView->setObjectName(QStringLiteral("thumbnailImageView"));
    // Fixed at the picture's size in points, so clearing the picture does not move the widgets
    // below it.
    m_thumbnailImageView->setFixedSize(TemplateThumbnails::Width, TemplateThumbnails::Height);
    column->addWidget(m_thumbnailImageView, 0, Qt::AlignHCenter);

    m_descriptionTextField = new QLabel(details);
    m_descriptionTextField->setObjectName(QStringLiteral("descriptionTextField"));
    // Wrapping makes the height of the details depend on their width, which is why fitOutline()
    // asks for heightForWidth().
    m_descriptionTextField->setWordWrap(true);
    column->addWidget(m_descriptionTextField);

    auto* formatRow = new QHBoxLayout;
    QLabel* formatCaption = captionLabel(QStringLiteral("Format"), details);
    formatCaption->setFixedWidth(64);
    formatRow->addWidget(formatCaption);
    m_fileTypeLabel = new QLabel(m_model.currentFileType(), details);
    m_fileTypeLabel->setObjectName(QStringLiteral("fileTypeLabel"));
    formatRow->addWidget(m_fileTypeLabel, 1);
    column->addLayout(formatRow);

    m_optionsStackView = new QWidget(details);
    m_optionsStackView->setObjectName(QStringLiteral("optionsStackView"));
    auto* options = new QVBoxLayout(m_optionsStackView);
    options->setContentsMargins(0, 4, 0, 0);
    options->setSpacing(6);
    // Made without a parent; fontRow() puts it into its row, which then owns it.
    m_headingFontPopUp = new PopUpButton;
    m_headingFontPopUp->setObjectName(QStringLiteral("headingFontPopUp"));
    m_bodyFontPopUp = new PopUpButton;
    m_bodyFontPopUp->setObjectName(QStringLiteral("bodyFontPopUp"));
    m_headersStackView = fontRow(QStringLiteral("Headings"), m_headingFontPopUp, m_optionsStackView);
    m_headersStackView->setObjectName(QStringLiteral("headersStackView"));
    m_bodyStackView = fontRow(QStringLiteral("Body"), m_bodyFontPopUp, m_optionsStackView);
    m_bodyStackView->setObjectName(QStringLiteral("bodyStackView"));
    options->addWidget(m_headersStackView);
    options->addWidget(m_bodyStackView);
    // The font rows keep their room while hidden, so a choice never changes the popover's
    // height while it is open.
    for (QWidget* rows : { m_optionsStackView, m_headersStackView }) {
        // The body row is not in this list because it is only ever hidden together with the whole
        // options area.
        QSizePolicy policy = rows->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        rows->setSizePolicy(policy);
    }
    column->addWidget(m_optionsStackView);
    // Takes up the spare height, so the details stay together at the top when the list is taller.
    column->addStretch(1);
    layout->addWidget(details);

    // A pick, never a programmatic selection, stores the fonts.
    connect(m_headingFontPopUp, &QComboBox::activated, this, [this](int) { updateFontOptions(); });
    connect(m_bodyFontPopUp, &QComboBox::activated, this, [this](int) { updateFontOptions(); });

    view->setMinimumHeight(minimumViewHeight);
    setView(view);
    // Changes signalled before the labels existed were skipped, so the details are filled from the
    // model once here.
    currentTemplateDidChange();
}

const QList<TemplatesViewController::Row>& TemplatesViewController::rows() const
{
    // The method returns a reference, so the empty answer given before the list exists has to
    // outlive the call.
    static const QList<Row> none;
    return m_outlineView ? m_outlineView->rows() : none;
}

void TemplatesViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // Has to come first: the font rows, the font lists and the template rows below are all read
    // from the model.
    m_model.prepareForAppearance(document());
    showOrHideFontOptions();
    loadFontOptions();
    reloadData();
    // The keys reach the list as soon as the popover shows.
    m_outlineView->setFocus(Qt::PopupFocusReason);
}

void TemplatesViewController::currentTemplateDidChange()
{
    // The model can signal a change before loadView() has run; there is nothing to update then.
    if (!m_templateLabel)
        return;
    updateThumbnail();
    updateSummary();
    m_templateLabel->setText(m_model.currentTemplate());
    m_templateLabel->adjustSize();
}

void TemplatesViewController::updateThumbnail()
{
    // No name keeps the picture on display, while a name without an image clears it.
    const std::optional<QString> name = m_model.thumbnailName();
    if (!name)
        return;
    const QImage image = TemplateThumbnails::imageNamed(*name);
    if (image.isNull())
        m_thumbnailImageView->clear();
    else
        m_thumbnailImageView->setPixmap(QPixmap::fromImage(image));
}

void TemplatesViewController::updateSummary()
{
    // Without a summary the previous text stays.
    if (const std::optional<QString> summary = m_model.summary())
        m_descriptionTextField->setText(*summary);
}

void TemplatesViewController::showOrHideFontOptions()
{
    // Called for its side effect: the widgets used below must exist, and this may be the first
    // call to need them.
    view();
    const TemplateChooserModel::FontRows rows = m_model.fontRows();
    m_optionsStackView->setVisible(rows.optionsShown);
    // headersShown has three outcomes: show the row, hide it, or, when unset, leave it as it is.
    if (rows.headersShown)
        m_headersStackView->setVisible(*rows.headersShown);
}

void TemplatesViewController::loadFontOptions()
{
    view();
    const std::optional<TemplateChooserModel::FontOptions> options = m_model.fontOptions();
    // No options leaves both pop-ups as they were, entries and selection alike.
    if (!options)
        return;
    fill(m_headingFontPopUp, options->headingOptions, options->selectedHeading);
    fill(m_bodyFontPopUp, options->bodyOptions, options->selectedBody);
}

void TemplatesViewController::updateFontOptions()
{
    // A pick in either pop-up sends both fonts, the untouched one with its current selection.
    m_model.updateFontOptions(selectedTitle(m_headingFontPopUp), selectedTitle(m_bodyFontPopUp));
}

bool TemplatesViewController::shouldSelectItem(const std::shared_ptr<OutlineItem>& item)
{
    // More than a question: nothing else here applies a choice, so it takes effect inside the
    // model's call. A null item or a refusal leaves the view as it is.
    if (!item || !m_model.shouldSelectItem(*item, document()))
        return false;
    // The new template may offer other fonts, so the pop-ups are refilled along with the rows.
    // Without a document none of this is refreshed, though the choice still counts as accepted.
    if (document()) {
        showOrHideFontOptions();
        loadFontOptions();
        reloadData();
    }
    return true;
}

void TemplatesViewController::reloadData()
{
    view();
    // The order matters: rows must exist before fitOutline() can measure them, and the list needs
    // its final height before the active row can be scrolled into view.
    m_outlineView->setRows(m_model.dataSource().rows(),
        [this](const std::shared_ptr<OutlineItem>& item, QWidget* host) { return makeRowView(item, host); });
    fitOutline();
    m_outlineView->scrollToRow(m_outlineView->activeRow());
}

void TemplatesViewController::fitHeight(int available)
{
    view();
    // Remembered, so that later reloads fit the same room.
    m_availableHeight = available;
    fitOutline();
}

void TemplatesViewController::fitOutline()
{
    // Rows are measured, so there is nothing to fit before they exist; the reload that builds
    // them fits them.
    if (m_outlineView->rows().isEmpty())
        return;
    QWidget* root = view();
    const QMargins outer = root->layout() ? root->layout()->contentsMargins() : QMargins();
    const int margins = outer.top() + outer.bottom();
    // Until fitHeight() has been called, the room is what the tallest list needs: 640 + 12 of
    // margins = 652.
    const int room = m_availableHeight.value_or(maximumOutlineHeight + margins);
    // The details beside the list need their height whatever the room; beside taller details
    // the list may run as far down as they do. The popover keeps a steady height where the room
    // allows it.
    const int details
        = std::max(m_detailsView->minimumSizeHint().height(),
              m_detailsView->hasHeightForWidth() ? m_detailsView->heightForWidth(detailsWidth) : 0)
        + margins;
    // With details of 350 and margins of 12: a room of 300 gives a minimum and a height of 350,
    // and the list may take 338; a room of 500 gives a minimum of 420, a height of 500 and a list
    // of up to 488. With no room set, the height is 652 and the list stops at its cap of 640.
    root->setMinimumHeight(std::min(minimumViewHeight, std::max(room, details)));
    const int height = std::max({ room, details, root->minimumHeight() });
    m_outlineView->fitHeight(std::min(maximumOutlineHeight, height - margins));
    root->adjustSize();
}

QWidget* TemplatesViewController::makeRowView(const std::shared_ptr<OutlineItem>& item, QWidget* host)
{
    // Runs before the item's title, colour and active state are read for the cell below.
    m_model.prepareItem(*item, view()->palette().color(QPalette::WindowText));
    const int height = int(TemplateChooserModel::rowHeight(*item));

    // Headings get no click connection, so clicking one chooses nothing.
    if (TemplateChooserModel::cellIdentifier(*item) == u"HeaderCell") {
        QLabel* header = PickerOutlineView::sectionHeading(
            TemplateChooserModel::headerText(*item), height, 2, view()->palette(), host);
        header->setObjectName(QStringLiteral("HeaderCell"));
        return header;
    }

    auto* cell = new PillCellView(host);
    cell->setObjectName(QStringLiteral("TemplateCell"));
    cell->setFixedHeight(height);
    cell->titleLabel()->setText(item->title());
    cell->titleLabel()->setTextColor(item->color());
    cell->titleLabel()->setActive(item->isActive());
    // The lambda holds its own shared_ptr, so the item lives at least as long as the connection,
    // even if the model lets go of it.
    connect(cell, &PillCellView::clicked, this, [this, item] { shouldSelectItem(item); });
    return cell;
}

} // namespace tw
