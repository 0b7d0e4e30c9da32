/*
 * Builds the picker's rows from ThemePickerModel and passes clicks back to it. Each appearance
 * runs reload(), which refreshes the model and then calls rebuildRows(); that sets the outline's
 * height and hands makeRowView() over as the maker of the row widgets. A click goes through
 * rowClicked() to the model, and the rows are rebuilt only when select() returns true.
 */
#include "ui/ThemesViewController.h"

#include "platform/widgets/SceneRegistry.h"
#include "ui/PillTextField.h"
#include "ui/ThemeCellView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tw {

ThemesViewController::ThemesViewController(QObject* parent)
    : ViewController(parent)
{
}

ThemesViewController::~ThemesViewController() = default;

void ThemesViewController::registerScene(SceneRegistry& registry)
{
    registry.registerScene(QStringLiteral("Document"), QStringLiteral("Themes Panel"),
        [] { return std::make_unique<ThemesViewController>(); });
}

void ThemesViewController::loadView()
{
    auto* view = new QWidget;
    // makeRowView() reads its label colour from this palette, so it belongs on the root view.
    view->setPalette(PickerOutlineView::lightPalette());
    view->setAutoFillBackground(true);
    view->setFixedWidth(viewWidth);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);

    m_outline = new PickerOutlineView(QMargins(10, 0, 10, 0), view);
    m_outline->setFixedHeight(int(m_model.tableHeight()));
    layout->addWidget(m_outline);
    setView(view);
}

const QList<ThemesViewController::Row>& ThemesViewController::rows() const
{
    // The result is a reference, so the empty case needs a list that outlives the call.
    static const QList<Row> none;
    return m_outline ? m_outline->rows() : none;
}

void ThemesViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    reload();
}

void ThemesViewController::reload()
{
    // Called for its effect: m_outline exists only once the view has loaded, and rebuildRows()
    // uses it unchecked.
    view();
    m_model.reload();
    rebuildRows();
}

void ThemesViewController::rebuildRows()
{
    // Asked for again because loadView() took the height before the model was reloaded.
    m_outline->setFixedHeight(int(m_model.tableHeight()));
    m_outline->setRows(m_model.rows(),
        [this](const std::shared_ptr<OutlineItem>& item, QWidget* host) { return makeRowView(item, host); });
}

QWidget* ThemesViewController::makeRowView(const std::shared_ptr<OutlineItem>& item, QWidget* host)
{
    const QColor label = view()->palette().color(QPalette::WindowText);
    // Comes before the item's height, active state and colour are read below, so that they are
    // read in their prepared form.
    ThemePickerModel::prepareItem(*item, label, document());
    const int height = int(ThemePickerModel::rowHeight(*item));

    if (item->type() == OutlineItemType::Theme) {
        auto* cell = new ThemeCellView(host);
        cell->setObjectName(QStringLiteral("ThemeCell"));
        cell->setFixedHeight(height);
        cell->setTitle(item->title());
        cell->titleLabel()->setActive(item->isActive());
        cell->titleLabel()->setTextColor(item->color());
        // Captures the shared pointer by value, so the item lives as long as the connection even
        // if the model has dropped it from its tree.
        connect(cell, &ThemeCellView::clicked, this, [this, item] { rowClicked(item); });
        return cell;
    }

    // Theme rows have returned by now, so whatever is not a Header is shown as a section heading.
    if (item->type() != OutlineItemType::Header) {
        QLabel* section
            = PickerOutlineView::sectionHeading(item->title(), height, 4, view()->palette(), host);
        section->setObjectName(QStringLiteral("SectionHeaderCell"));
        return section;
    }
    auto* heading = new QLabel(item->title(), host);
    heading->setObjectName(QStringLiteral("HeaderCell"));
    heading->setFixedHeight(height);
    heading->setContentsMargins(8, 0, 0, 0);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = heading->font();
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, item->color());
    heading->setPalette(palette);
    return heading;
}

void ThemesViewController::rowClicked(const std::shared_ptr<OutlineItem>& item)
{
    if (!m_model.select(*item, document(), m_parentWindow.data()))
        return;
    // The model has rebuilt its tree; the rows follow it.
    rebuildRows();
}

} // namespace tw
