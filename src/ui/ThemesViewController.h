#pragma once

#include "platform/widgets/ViewController.h"
#include "ui/PickerOutlineView.h"
#include "ui/model/OutlineItemType.h"
#include "ui/model/ThemePickerModel.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

namespace tw {

class SceneRegistry;

// The theme picker, the content of the document window's theme popover (scene "Themes Panel" of
// storyboard "Document"): the heading "Theme", the sections "LIGHT" and "DARK" and one row per
// theme with its name on a pill and its colour bar. The current theme's row carries the blue
// pill, the row under the mouse a grey one. A click applies the theme to the represented
// document (see ThemePickerModel::select) and redraws the list; the popover stays open.
//
// The list is rebuilt from the theme folders each time the view is about to appear and after
// every click. The outline's area is as high as ThemePickerModel::tableHeight() says and
// scrolls beyond that. The picker always has the light look of its popover.
class ThemesViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr int viewWidth = 300;

    explicit ThemesViewController(QObject* parent = nullptr);
    ~ThemesViewController() override;

    // Registers the scene "Document" / "Themes Panel".
    static void registerScene(SceneRegistry& registry);

    // The document window: the object of updateEditor after a click.
    QWidget* parentWindow() const { return m_parentWindow.data(); }
    void setParentWindow(QWidget* window) { m_parentWindow = window; }
    // Set by the opener; the picker shows the same tree whatever it holds.
    const QSet<OutlineItemType>& outlineTypesToInclude() const { return m_outlineTypesToInclude; }
    void setOutlineTypesToInclude(const QSet<OutlineItemType>& types) { m_outlineTypesToInclude = types; }

    const ThemePickerModel& model() const { return m_model; }
    // The outline's scroll area; its fixed height is the model's table height.
    QScrollArea* outlineView() const { return m_outline; }
    // The row views in display order, each with the item it shows; none before the view loads.
    using Row = PickerOutlineView::Row;
    const QList<Row>& rows() const;

    // Rebuilds the tree and the rows.
    void reload();
    // What a click on the row of `item` does.
    void rowClicked(const std::shared_ptr<OutlineItem>& item);

    void viewWillAppear() override;

protected:
    void loadView() override;

private:
    void rebuildRows();
    QWidget* makeRowView(const std::shared_ptr<OutlineItem>& item, QWidget* host);

    ThemePickerModel m_model;
    QPointer<QWidget> m_parentWindow;
    QSet<OutlineItemType> m_outlineTypesToInclude;
    PickerOutlineView* m_outline = nullptr;
};

} // namespace tw
