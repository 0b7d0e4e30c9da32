#pragma once

#include "panels/AssetPreviewPanel.h"
#include "panels/AssetsTableView.h"
#include "panels/model/AssetTextScanner.h"
#include "panels/model/AssetsDataSource.h"
#include "platform/NotificationCenter.h"
#include "sideboard/SideboardChildViewController.h"

#include <QColor>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace tw {

class AssetCellView;
class AssetNameField;
class TextEngine;

// The sideboard's list of a document's images and included documents. Each row is a cell with
// the item's tag icon, coloured by whether the text refers to it, its name and a close button.
// Files dropped on the list are stored in the document; a row dragged into the editor inserts
// its reference; the selected row's name can be edited, which files the item again under it and
// rewrites its references through the editor as one undo step; the selected row's close button
// and the Delete key delete the item (the references stay); the space bar shows it in a preview
// window of the application (AssetPreviewPanel), which follows the selection until the space
// bar closes it; the export button opens the references as a new document.
//
// Documents whose file type cannot hold assets show no rows, the message
// "Assets are only available for .tarnwick files." and a button that converts the document;
// a drop on them offers the conversion instead of storing anything.
//
// While shown, the panel rebuilds the list on every text change and reload of its own
// document. Main thread only.
class AssetsViewController : public SideboardChildViewController {
    Q_OBJECT

public:
    explicit AssetsViewController(QObject* parent = nullptr);
    // The sideboard's "Assets Panel" scene.
    static void registerScene(class SceneRegistry& registry);
    ~AssetsViewController() override;

    static QString placeholderText();
    static QString unavailableText();

    AssetsTableView* tableView() const { return m_tableView.data(); }
    const AssetsDataSource& dataSource() const { return m_dataSource; }
    // The rows shown: 0 for documents that cannot hold assets.
    int numberOfRows() const;

    std::optional<QString> exportString() const override;
    void updateColors() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

    // Rebuilds the list and the marks of the items the text refers to.
    void updateDataSource();

    // Gives the item of `row` the name `newName` (without extension); a refused name shows its
    // reason and changes nothing. False when nothing changed.
    bool renameRow(int row, const QString& newName);
    // Deletes the item of `row`; false for a row outside the list or without a document.
    bool deleteRow(int row);
    // Shows the item of `row` in the panel's preview window (or hands it to the opener a test
    // set); false when there is nothing to show.
    bool previewRow(int row);
    // The space bar: closes the preview when it shows, else shows the item of `row`.
    void togglePreview(int row);
    bool isPreviewShown() const;
    AssetPreviewPanel* previewPanel() const { return m_previewPanel.data(); }
    // The close button's action: deletes the selected row's item and leaves no row selected.
    void deleteSelectedRow();
    // The cell view of a row (icon, name field, close button); none outside the list.
    AssetCellView* cellForRow(int row) const;
    void convertToTarnwickDocument();

    // Where the text edits of a new name go: by default the editor of the panel's window that
    // shows the document's text (an engine of the panel's own otherwise). Tests set their own.
    void setEngineProvider(std::function<TextEngine*()> provider) { m_engineProvider = std::move(provider); }
    // Opens a file for previewing instead of the preview window (tests).
    void setPreviewOpener(std::function<bool(const QUrl&)> opener) { m_previewOpener = std::move(opener); }

protected:
    void loadView() override;

private:
    bool holdsAssets() const;
    void reloadTable();
    void showOrHidePlaceholder(int count);
    void removeObservers();
    AssetCellView* makeCell(int row);
    void setNameFieldEditable(AssetNameField* field, bool editable);
    // The selected row shows the theme's selection colour, an editable name and its close
    // button; every other row is clear, its name fixed and its close button hidden.
    void selectionDidChange();
    void nameFieldEditingEnded(const QString& identifier, const QString& newName);
    void showInclusionAlert();
    void showMessage(const QString& message);
    TextEngine* editorEngine() const;
    bool showPreview(const QUrl& url);

    QPointer<AssetsTableView> m_tableView;
    AssetsDataSource m_dataSource;
    AssetTextScanner m_textScanner;
    QColor m_textColor;
    QColor m_activeIconColor;
    QColor m_inactiveIconColor;
    NotificationCenter::Token m_documentObserver = 0;
    NotificationCenter::Token m_documentRevertObserver = 0;
    std::function<TextEngine*()> m_engineProvider;
    std::function<bool(const QUrl&)> m_previewOpener;
    // Preview copies live here, readable by this user only, and go away with the panel.
    std::unique_ptr<QTemporaryDir> m_previewFolder;
    QPointer<AssetPreviewPanel> m_previewPanel;
    int m_previewRow = -1;
    bool m_reloading = false;
};

} // namespace tw
