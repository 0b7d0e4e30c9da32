/*
 * Builds a sheet of gender figures in code and keeps it in step with an analysis model. When the
 * view appears, the represented object supplies the document, the model loads it, and the table,
 * counts, bars and interaction text are filled from the model. A tick in the table goes the other
 * way: flagEdited() passes it to the model, then updateCharacterData() refreshes everything from
 * there. The m_reloading flag keeps the table's own refreshes from being taken for user edits, and
 * the lines and words buttons hold the current dialogue measure.
 */
#include "panels/GenderViewController.h"

#include "panels/DataBarView.h"
#include "panels/GenderAnalysisOwner.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/WindowController.h"
#include "ui/model/ColorContrast.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace tw {

namespace {

QLabel* colouredLabel(QLabel* label, const QColor& color)
{
    // Works on a copy of the label's palette, so only the text colour changes and the other roles
    // stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

const QString& GenderViewController::storyboardName()
{
    static const QString name = QStringLiteral("Gender");
    return name;
}

GenderViewController::GenderViewController(QObject* parent)
    : ViewController(parent)
{
}

GenderViewController::~GenderViewController() = default;

void GenderViewController::registerScene(SceneRegistry& registry)
{
    registry.registerScene(storyboardName(), QString(), [] {
        auto controller = std::make_unique<WindowController>();
        controller->setContentViewController(new GenderViewController);
        return std::unique_ptr<QObject>(controller.release());
    });
}

QString GenderViewController::percentageText(double fraction)
{
    // Each share is rounded on its own, halves away from zero: 0.125 shows as 13%, and three equal
    // thirds show as 33% each, adding up to 99%.
    return QString::number(std::lround(fraction * 100)) + u'%';
}

void GenderViewController::loadView()
{
    // The widgets made here end up owned by this view; the members only watch them through weak
    // pointers and read null once the view is gone.
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);

    // One block of bar and figures: caption, count and share per gender.
    const auto addBlock = [&](const QString& title, QPointer<DataBarView>& bar,
                              std::array<QPointer<QLabel>*, 9> fields, QLayout* extra) {
        auto* heading = new QHBoxLayout;
        auto* titleLabel = new QLabel(title, view);
        QFont bold = titleLabel->font();
        bold.setBold(true);
        titleLabel->setFont(bold);
        heading->addWidget(titleLabel);
        heading->addStretch(1);
        if (extra)
            heading->addLayout(extra);
        column->addLayout(heading);
        bar = new DataBarView(view);
        bar->setFixedHeight(12);
        column->addWidget(bar);
        auto* grid = new QGridLayout;
        const QString captions[] = { tr("Male"), tr("Female"), tr("Unspecified") };
        // The fields come in threes per gender: caption, count, share. Female is gender 1, so it
        // uses fields 3, 4 and 5, placed in grid column 1 from top to bottom. The argument lists
        // of both addBlock() calls must keep this order.
        for (int gender = 0; gender < 3; ++gender) {
            *fields[gender * 3] = new QLabel(captions[gender], view);
            *fields[gender * 3 + 1] = new QLabel(QStringLiteral("0"), view);
            *fields[gender * 3 + 2] = new QLabel(percentageText(0), view);
            for (int part = 0; part < 3; ++part)
                grid->addWidget(fields[gender * 3 + part]->data(), part, gender);
        }
        column->addLayout(grid);
    };

    addBlock(tr("Characters"), m_dataBarView,
        { &m_maleLabel, &m_maleCharacterCount, &m_malePercentage, &m_femaleLabel, &m_femaleCharacterCount,
            &m_femalePercentage, &m_unspecifiedLabel, &m_unspecifiedCharacterCount,
            &m_unspecifiedPercentage },
        nullptr);

    auto* measure = new QHBoxLayout;
    m_linesButton = new QRadioButton(tr("Lines"), view);
    m_wordsButton = new QRadioButton(tr("Words"), view);
    // The group makes the two measures exclusive, so checking one in code also unchecks the other.
    auto* group = new QButtonGroup(view);
    group->addButton(m_linesButton);
    group->addButton(m_wordsButton);
    measure->addWidget(m_linesButton);
    measure->addWidget(m_wordsButton);
    addBlock(tr("Dialogue"), m_dialogueBarView,
        { &m_dialogueMaleLabel, &m_dialogueMaleCount, &m_dialogueMalePercentage, &m_dialogueFemaleLabel,
            &m_dialogueFemaleCount, &m_dialogueFemalePercentage, &m_dialogueUnspecifiedLabel,
            &m_dialogueUnspecifiedCount, &m_dialogueUnspecifiedPercentage },
        measure);

    m_interactionLabel = new QLabel(view);
    m_interactionLabel->setWordWrap(true);
    column->addWidget(m_interactionLabel);

    m_tableView = new QTableWidget(0, ColumnCount, view);
    m_tableView->setHorizontalHeaderLabels({ tr("Character"), tr("Male"), tr("Female"), tr("Unspecified") });
    m_tableView->verticalHeader()->hide();
    m_tableView->verticalHeader()->setDefaultSectionSize(rowHeight);
    // The check-box columns are as wide as their titles; the names take the rest, and never less
    // than their own title.
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would otherwise overwrite the name column's
    // mode.
    m_tableView->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    QHeaderView* header = m_tableView->horizontalHeader();
    // A section holds its title between the header's margins, with room for a sort mark.
    const int padding = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header)
        + header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + 8;
    int titles = 0;
    for (int index = 0; index < ColumnCount; ++index)
        titles += header->fontMetrics().horizontalAdvance(m_tableView->horizontalHeaderItem(index)->text())
            + padding;
    // Wide enough for every title and the scroll bar: the sheet never scrolls sideways.
    m_tableView->setMinimumWidth(titles + 2 * m_tableView->frameWidth()
        + m_tableView->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    // This stops text editing only; the check boxes still toggle, because that depends on each
    // item's own flags.
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setMinimumHeight(180);
    column->addWidget(m_tableView, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* done = new QPushButton(tr("Done"), view);
    done->setDefault(true);
    buttons->addWidget(done);
    column->addLayout(buttons);

    // This signal also fires for changes made in code, which is why flagEdited() tests
    // m_reloading.
    connect(m_tableView, &QTableWidget::itemChanged, this, &GenderViewController::flagEdited);
    // The clicked signal is not sent by setChecked(), so updateDialogueData() can set the buttons
    // without calling itself again.
    connect(m_linesButton, &QAbstractButton::clicked, this, [this] { updateDialogueData(m_linesButton); });
    connect(m_wordsButton, &QAbstractButton::clicked, this, [this] { updateDialogueData(m_wordsButton); });
    connect(done, &QPushButton::clicked, this, &GenderViewController::close);
    view->resize(480, 560);
    setView(view);
}

void GenderViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Any part of a bar that the segments leave uncovered then reads as unspecified.
    m_dataBarView->setBaseColor(m_unspecifiedColor);
    m_dialogueBarView->setBaseColor(m_unspecifiedColor);
    // Gives the dialogue figures a measure even when no document is ever loaded.
    m_linesButton->setChecked(true);
    updateLabelColors();
    view()->installEventFilter(this);
}

void GenderViewController::updateLabelColors()
{
    const QPalette surface = view()->palette();
    // Shades a gender colour against the window background of the current palette. The plain
    // colours stay in the members, so each palette change starts from them and not from an already
    // shaded result.
    const auto readable = [&surface](const QColor& color) {
        return ColorContrast::shaded(color, surface.color(QPalette::Window));
    };
    colouredLabel(m_maleLabel, readable(m_maleColor));
    colouredLabel(m_dialogueMaleLabel, readable(m_maleColor));
    colouredLabel(m_femaleLabel, readable(m_femaleColor));
    colouredLabel(m_dialogueFemaleLabel, readable(m_femaleColor));
    colouredLabel(m_unspecifiedLabel, readable(m_unspecifiedColor));
    colouredLabel(m_dialogueUnspecifiedLabel, readable(m_unspecifiedColor));
}

bool GenderViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Only the view itself is watched. Recolouring changes the palettes of the labels, not of the
    // view, so it does not lead back here.
    if (watched == viewIfLoaded() && event->type() == QEvent::PaletteChange)
        updateLabelColors();
    return ViewController::eventFilter(watched, event);
}

void GenderViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // The model has to be loaded first, since the table and the figures are read from it.
    loadDataSource();
    reloadTable();
    updateCharacterData();
}

GenderAnalysisOwner* GenderViewController::owner() const
{
    // Yields null both when nothing is represented and when the object does not implement the
    // interface; callers check for it.
    return dynamic_cast<GenderAnalysisOwner*>(representedObject());
}

void GenderViewController::loadDataSource()
{
    const GenderAnalysisOwner* shownOver = owner();
    Document* analysed = shownOver ? shownOver->analysedDocument() : nullptr;
    // Without an owner or a document, the model and the chosen measure stay as they are.
    if (!analysed)
        return;
    m_model.load(analysed);
    // Every opening starts with speeches as the dialogue measure.
    if (m_linesButton)
        m_linesButton->setChecked(true);
}

void GenderViewController::reloadTable()
{
    if (!m_tableView)
        return;
    // Setting texts and check states below sends itemChanged, and flagEdited() would write those
    // values back into the model as if the user had ticked them.
    m_reloading = true;
    const QList<CharacterListItem>& list = m_model.characterList();
    // Items are updated in place, never replaced: a flag edit reloads the table from inside the
    // table's own change signal.
    m_tableView->setRowCount(int(list.size()));
    // Row numbers equal list positions, which flagEdited() relies on. Rows that setRowCount() has
    // just added have no items yet, so they are created on first use.
    for (int row = 0; row < list.size(); ++row) {
        const CharacterListItem& item = list.at(row);
        QTableWidgetItem* name = m_tableView->item(row, NameColumn);
        if (!name) {
            name = new QTableWidgetItem;
            // Enabled but neither checkable nor editable, so names are display only.
            name->setFlags(Qt::ItemIsEnabled);
            m_tableView->setItem(row, NameColumn, name);
        }
        name->setText(item.name);
        const bool flags[] = { item.male, item.female, item.unspecified };
        for (int column = MaleColumn; column <= UnspecifiedColumn; ++column) {
            QTableWidgetItem* box = m_tableView->item(row, column);
            if (!box) {
                box = new QTableWidgetItem;
                box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                m_tableView->setItem(row, column, box);
            }
            // The flags start at the male column: the female column is 2, so it reads flags[1].
            box->setCheckState(flags[column - MaleColumn] ? Qt::Checked : Qt::Unchecked);
        }
        m_tableView->setRowHeight(row, rowHeight);
    }
    m_reloading = false;
}

// Ticking Female in row 2 calls setFemale(2, true); the refresh that follows then rewrites the
// check boxes of every row from the model, including any the model cleared.
void GenderViewController::flagEdited(QTableWidgetItem* item)
{
    if (m_reloading || !item)
        return;
    const int row = item->row();
    const bool value = item->checkState() == Qt::Checked;
    switch (item->column()) {
    case MaleColumn:
        m_model.setMale(row, value);
        break;
    case FemaleColumn:
        m_model.setFemale(row, value);
        break;
    case UnspecifiedColumn:
        m_model.setUnspecified(row, value);
        break;
    default:
        // A change in the name column carries no flag, so nothing is refreshed.
        return;
    }
    updateCharacterData();
}

void GenderViewController::updateCharacterData()
{
    // Shows the flags an exclusive setter cleared.
    reloadTable();
    const GenderCounts counts = m_model.characterCounts();
    if (m_dataBarView)
        update(m_dataBarView, counts);
    // One pointer is tested for all six fields, because loadView() creates them together.
    if (m_maleCharacterCount) {
        m_maleCharacterCount->setText(QString::number(counts.male));
        m_femaleCharacterCount->setText(QString::number(counts.female));
        m_unspecifiedCharacterCount->setText(QString::number(counts.unspecified));
        m_malePercentage->setText(percentageText(counts.maleFraction()));
        m_femalePercentage->setText(percentageText(counts.femaleFraction()));
        m_unspecifiedPercentage->setText(percentageText(counts.unspecifiedFraction()));
    }
    // Called without a sender, so the measure in use stays while its figures are recounted with
    // the new flags.
    updateDialogueData();
    updateInteractionLabel();
}

void GenderViewController::updateDialogueData(QAbstractButton* sender)
{
    // Any other sender is ignored and the measure stays as the buttons show it.
    if (sender && (sender == m_linesButton || sender == m_wordsButton)) {
        m_linesButton->setChecked(sender == m_linesButton);
        m_wordsButton->setChecked(sender == m_wordsButton);
    }
    // Before the view is loaded there are no buttons, and lines is the measure.
    const bool lines = !m_linesButton || m_linesButton->isChecked();
    // Set before the counts are asked for, so that they follow the chosen measure.
    m_model.setDialogueMeasure(
        lines ? GenderAnalysisModel::DialogueMeasure::lines : GenderAnalysisModel::DialogueMeasure::words);
    const GenderCounts counts = m_model.dialogueCounts();
    if (m_dialogueMaleCount) {
        m_dialogueMaleCount->setText(QString::number(counts.male));
        m_dialogueFemaleCount->setText(QString::number(counts.female));
        m_dialogueUnspecifiedCount->setText(QString::number(counts.unspecified));
        m_dialogueMalePercentage->setText(percentageText(counts.maleFraction()));
        m_dialogueFemalePercentage->setText(percentageText(counts.femaleFraction()));
        m_dialogueUnspecifiedPercentage->setText(percentageText(counts.unspecifiedFraction()));
    }
    if (m_dialogueBarView)
        update(m_dialogueBarView, counts);
}

void GenderViewController::updateInteractionLabel()
{
    if (m_interactionLabel)
        m_interactionLabel->setText(m_model.interactionText());
}

void GenderViewController::update(DataBarView* bar, const GenderCounts& counts)
{
    // Both bars get their segments here, so they share one order and one set of colours.
    bar->setData(GenderAnalysisModel::barData(counts));
}

void GenderViewController::close()
{
    // The owner is found through the represented object, so it must be told before that is
    // cleared. A second call then finds no owner and closes nothing.
    if (GenderAnalysisOwner* shownOver = owner())
        shownOver->closeGenderAnalysisWindow();
    setRepresentedObject(nullptr);
}

} // namespace tw
