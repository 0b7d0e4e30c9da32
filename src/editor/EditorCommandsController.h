#pragma once

#include "editor/AlertProgressView.h"
#include "editor/model/SceneNumbering.h"
#include "editor/model/SceneNumberingTask.h"
#include "platform/OperationQueue.h"
#include "platform/widgets/WindowController.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace tw {

class EditorViewController;
class TextEngine;

// The editing commands of the Editor tab's menus, run on its controller's text: mark-up
// wrapping and removal, scene numbering under its progress sheet, lists, forced screenplay
// elements, markers and the bin, and the validation of their menu items by title.
//
// Every command does nothing while the editor has no text engine (before its first
// appearance). Main thread only.
class EditorCommandsController : public QObject {
    Q_OBJECT

public:
    explicit EditorCommandsController(EditorViewController& editor, QObject* parent = nullptr);
    ~EditorCommandsController() override;

    // --- mark-up -------------------------------------------------------------------------------
    void bold();
    void italic();
    void makeUnderline();
    void makeHighlight();
    void makeStrikethrough();
    void center();
    void insertNote();
    void omit();
    void insertHeader();
    void insertFooter();
    void insertFountainPageBreak();
    void removeFormatting();
    // Opens the title page editor as a sheet on the editor's window (the editor's own command).
    void insertTitlePage();
    WindowController* titlePageEditorWindowController() const;

    // --- scene numbers -------------------------------------------------------------------------
    // Start the work and show the sheet with its progress and "Cancel"; beep without a document
    // or a view to show it on.
    void insertSceneNumbers();
    void removeSceneNumbers();
    // The sheet's accessory of the last run, and the run while it lasts.
    AlertProgressView* alertProgressView() const { return m_alertProgressView; }
    SceneNumberingTask* sceneNumberingTask() const { return m_task; }
    // The AlertPresenter identifier of the last run's sheet.
    quint64 sceneNumberingSheet() const { return m_sheet; }
    OperationQueue& workQueue() { return m_workQueue; }

    // --- lists, forced elements, markers, bin --------------------------------------------------
    void convertToBulletedList();
    void convertToNumberedList();
    void forceSceneHeader();
    void forceTransition();
    void insertMarker();
    void goToNextMarker();
    void moveToBin();
    void copyToBin();
    // The wrap-around icon shown by the last marker search that went round, while it shows.
    QLabel* wrapView() const { return m_wrapView; }
    void showWrappedSearchIcon();
    // 1 in the application; 0 makes the icon's fades instant (tests).
    static void setAnimationDurationScale(double scale);

    // Whether the item titled `title` can be chosen now.
    bool validateMenuItem(const QString& title) const;

Q_SIGNALS:
    // The wrap-around icon began to show.
    void wrappedSearchIconShown();

private:
    TextEngine* engine() const;
    void wrap(const QString& start, const QString& end);
    void numberScenes(SceneNumbering::Kind kind);

    EditorViewController& m_editor;
    OperationQueue m_workQueue;
    QPointer<AlertProgressView> m_alertProgressView;
    QPointer<SceneNumberingTask> m_task;
    QPointer<QLabel> m_wrapView;
    quint64 m_sheet = 0;
};

} // namespace tw
