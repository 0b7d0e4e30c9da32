#pragma once

#include "platform/widgets/ViewController.h"
#include "ui/PickerOutlineView.h"
#include "window/model/TemplateChooserModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace tw {

class PopUpButton;
class SceneRegistry;

// The stylesheet chooser, the content of the document window's format popover (scene
// "Templates View Controller" of storyboard "Templates"). Left, the outline: the formats
// "FOUNTAIN", "MARKDOWN" and "UNFORMATTED", each over its stylesheets on pills, the document's
// stylesheet on the blue one. Right, the chosen stylesheet's name, page picture and summary,
// the document's format and, for "Screenplay", "Manuscript" and "Graphic Novel", pop-ups for
// the body font and (the last two) the heading font.
//
// The opener sets the represented object to the document and parentWindow to its window before
// showing it. Each appearance re-reads the document; a click on a stylesheet applies it at once
// (see TemplateChooserModel::selectTemplate), a font pick stores the fonts and asks every window
// to rebuild its PDF. The popover's look is always light.
class TemplatesViewController : public ViewController {
    Q_OBJECT

public:
    explicit TemplatesViewController(QObject* parent = nullptr);
    ~TemplatesViewController() override;

    // Registers the scene "Templates" / "Templates View Controller".
    static void registerScene(SceneRegistry& registry);

    TemplateChooserModel& model() { return m_model; }
    const TemplateChooserModel& model() const { return m_model; }

    // The document window; kept for the opener, not read here.
    QWidget* parentWindow() const { return m_parentWindow.data(); }
    void setParentWindow(QWidget* window) { m_parentWindow = window; }

    QScrollArea* outlineView() const { return m_outlineView; }
    QLabel* templateLabel() const { return m_templateLabel; }
    QLabel* fileTypeLabel() const { return m_fileTypeLabel; }
    QLabel* descriptionTextField() const { return m_descriptionTextField; }
    QLabel* thumbnailImageView() const { return m_thumbnailImageView; }
    QWidget* optionsStackView() const { return m_optionsStackView; }
    QWidget* headersStackView() const { return m_headersStackView; }
    QWidget* bodyStackView() const { return m_bodyStackView; }
    PopUpButton* headingFontPopUp() const { return m_headingFontPopUp; }
    PopUpButton* bodyFontPopUp() const { return m_bodyFontPopUp; }

    // The row views in display order, each with the item it shows; none before the view loads.
    using Row = PickerOutlineView::Row;
    const QList<Row>& rows() const;

    // Rebuilds the row views from the outline, every item expanded, fits the list to the room
    // given to fitHeight() and scrolls the current stylesheet's row into view.
    void reloadData();
    // Keeps the whole view within `available` pixels of height (never below the view's own
    // minimum): a list of stylesheets too tall for it ends at a whole row and scrolls with its
    // scroll bar shown. The room is kept, so it may be given before the rows exist (they are
    // built when the view appears) and holds for every later reload.
    void fitHeight(int available);
    void showOrHideFontOptions();
    // Refills the pop-ups and selects the stored fonts, when a font choice is stored.
    void loadFontOptions();
    // What a pick in either pop-up does.
    void updateFontOptions();
    // What a click on the row of `item` does; true when the row was a stylesheet.
    bool shouldSelectItem(const std::shared_ptr<OutlineItem>& item);

    void viewWillAppear() override;

protected:
    void loadView() override;

private:
    void currentTemplateDidChange();
    void updateThumbnail();
    void updateSummary();
    QWidget* makeRowView(const std::shared_ptr<OutlineItem>& item, QWidget* host);
    void fitOutline();

    TemplateChooserModel m_model;
    QPointer<QWidget> m_parentWindow;
    std::optional<int> m_availableHeight;
    PickerOutlineView* m_outlineView = nullptr;
    QWidget* m_detailsView = nullptr;
    QLabel* m_templateLabel = nullptr;
    QLabel* m_fileTypeLabel = nullptr;
    QLabel* m_descriptionTextField = nullptr;
    QLabel* m_thumbnailImageView = nullptr;
    QWidget* m_optionsStackView = nullptr;
    QWidget* m_headersStackView = nullptr;
    QWidget* m_bodyStackView = nullptr;
    PopUpButton* m_headingFontPopUp = nullptr;
    PopUpButton* m_bodyFontPopUp = nullptr;
};

} // namespace tw
