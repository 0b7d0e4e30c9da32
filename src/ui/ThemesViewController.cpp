#include "ui/ThemesViewController.h"

#include "platform/widgets/SceneRegistry.h"
#include "ui/PillTextField.h"
#include "ui/ThemeCellView.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tw {

namespace {

// The fixed light look of the picker, whatever the desktop's colours.
QPalette lightPalette()
{
    QPalette palette(QColor(0xec, 0xec, 0xec), QColor(0xf6, 0xf6, 0xf6));
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(role, QColor(0x1d, 0x1d, 0x1f));
    palette.setColor(QPalette::PlaceholderText, QColor(0x86, 0x86, 0x8b));
    return palette;
}

} // namespace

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
    view->setPalette(lightPalette());
    view->setAutoFillBackground(true);
    view->setFixedWidth(viewWidth);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);

    m_outline = new QScrollArea(view);
    m_outline->setFrameShape(QFrame::NoFrame);
    m_outline->setWidgetResizable(true);
    m_outline->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsHost = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(10, 0, 10, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    m_outline->setWidget(m_rowsHost);
    m_outline->setFixedHeight(int(m_model.tableHeight()));
    layout->addWidget(m_outline);
    setView(view);
}

void ThemesViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    reload();
}

void ThemesViewController::reload()
{
    view();
    m_model.reload();
    rebuildRows();
}

void ThemesViewController::rebuildRows()
{
    for (const Row& row : std::as_const(m_rows)) {
        if (row.view) {
            row.view->hide();
            // Later: reload() also runs from a row's own click.
            row.view->deleteLater();
        }
    }
    m_rows.clear();

    m_outline->setFixedHeight(int(m_model.tableHeight()));
    int index = 0;
    for (const std::shared_ptr<OutlineItem>& item : m_model.rows()) {
        QWidget* rowView = makeRowView(item);
        m_rowsLayout->insertWidget(index++, rowView);
        m_rows.append({ item, rowView });
    }
}

QWidget* ThemesViewController::makeRowView(const std::shared_ptr<OutlineItem>& item)
{
    const QColor label = view()->palette().color(QPalette::WindowText);
    ThemePickerModel::prepareItem(*item, label, document());
    const int height = int(ThemePickerModel::rowHeight(*item));

    if (item->type() == OutlineItemType::Theme) {
        auto* cell = new ThemeCellView(m_rowsHost);
        cell->setObjectName(QStringLiteral("ThemeCell"));
        cell->setFixedHeight(height);
        cell->setTitle(item->title());
        cell->titleLabel()->setActive(item->isActive());
        cell->titleLabel()->setTextColor(item->color());
        connect(cell, &ThemeCellView::clicked, this, [this, item] { rowClicked(item); });
        return cell;
    }

    auto* heading = new QLabel(item->title(), m_rowsHost);
    heading->setFixedHeight(height);
    QFont font = heading->font();
    QPalette palette = heading->palette();
    if (item->type() == OutlineItemType::Header) {
        heading->setObjectName(QStringLiteral("HeaderCell"));
        heading->setContentsMargins(8, 0, 0, 0);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        font.setPixelSize(17);
        font.setWeight(QFont::DemiBold);
        palette.setColor(QPalette::WindowText, item->color());
    } else {
        heading->setObjectName(QStringLiteral("SectionHeaderCell"));
        heading->setContentsMargins(8, 0, 0, 4);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        palette.setColor(QPalette::WindowText, view()->palette().color(QPalette::PlaceholderText));
    }
    heading->setFont(font);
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
