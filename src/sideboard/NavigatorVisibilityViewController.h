#pragma once

#include "platform/widgets/ViewController.h"
#include "sideboard/model/NavigatorFilterSettings.h"

#include <QList>
#include <QPointer>

#include <array>

class QCheckBox;

namespace tw {

class ActivatableButton;

// The content of the navigator's filter popover: eight check boxes, each with the glyph of its
// kind, that show the document's navigator filters when the popover appears and write every
// change back (see NavigatorFilterSettings). The scene-heading row shows only for Fountain
// documents. Without a document the boxes change nothing.
class NavigatorVisibilityViewController : public ViewController {
    Q_OBJECT

public:
    explicit NavigatorVisibilityViewController(QObject* parent = nullptr);

    QWidget* sceneHeaderRow() const { return m_sceneHeaderRow; }
    QCheckBox* checkbox(NavigatorFilterSettings::Filter filter) const;
    // The eight glyphs, in the order sections, synopses, scene headings, notes, includes,
    // images, links, reference links.
    QList<ActivatableButton*> allIcons() const;

    // Sets each box from the document's flag.
    void configureCheckboxes();
    // Reads all eight boxes into the document, the preferences and the navigator.
    void updateFilters();

    void viewWillAppear() override;

protected:
    void loadView() override;

private:
    QPointer<QWidget> m_sceneHeaderRow;
    std::array<QPointer<QCheckBox>, NavigatorFilterSettings::filterCount> m_checkboxes;
    std::array<QPointer<ActivatableButton>, NavigatorFilterSettings::filterCount> m_icons;
};

} // namespace tw
