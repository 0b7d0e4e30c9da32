#pragma once

#include "editor/model/TitlePageEditorModel.h"
#include "platform/widgets/ViewController.h"
#include "ui/FieldTextViewDelegate.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <memory>

namespace tw {

class FieldTextView;
class SceneRegistry;
class TextEngine;
class TWTextView;
class Window;
class WindowController;

// The title page editor sheet: seven fields (title, credit, authors, source, contact, date,
// revision) over TitlePageEditorModel, which reads the title page at the top of the editor's
// text and writes the new one back. The represented object is the editor's TWTextView (or its
// TextEngine) while the sheet is open.
//
// When the sheet shows, the title field takes the focus with its text selected, then an
// existing title page replaces the sample values. Tab moves to the next field (from the last
// back to the first). "Insert" writes the fields into the text as one undo step and closes;
// "Cancel" closes without touching the text; "Clear All" empties every field. Main thread only.
class StandardTitlePageEditorViewController : public ViewController, public FieldTextViewDelegate {
    Q_OBJECT

public:
    explicit StandardTitlePageEditorViewController(QObject* parent = nullptr);
    ~StandardTitlePageEditorViewController() override;

    // Registers the storyboard "TitlePageEditor": a window controller with this controller as
    // its content.
    static void registerScene(SceneRegistry& registry);

    // Builds the sheet from its scene, sets its represented object to `textView` and shows it
    // as a sheet on `parentWindow`. The caller keeps the returned controller while the sheet is
    // open; none when the scene or either argument is missing.
    static std::unique_ptr<WindowController> present(TWTextView* textView, Window* parentWindow);

    Window* parentWindow() const { return m_parentWindow.data(); }
    void setParentWindow(Window* window) { m_parentWindow = window; }

    // The date the date field's sample shows (today unless a test sets another).
    void setToday(const QDate& today) { m_today = today; }

    const QList<FieldTextView*>& allTextViews() const { return m_allTextViews; }
    FieldTextView* textView(TitlePageEditorModel::Field field) const { return m_allTextViews.value(field); }
    const TitlePageEditorModel& model() const { return m_model; }

    // Actions.
    void close();
    void clearAll();
    // Escape and Ctrl+W (DialogKeys): the Cancel button's close().
    Q_INVOKABLE bool cancelOperation()
    {
        close();
        return true;
    }
    void insertTitlePageValue();

    // Tab: collapses the focused field's selection to its start, then focuses the next field
    // (the first when none or the last was focused) with all its text selected.
    void moveToNextField() override;
    // Position of the focused field in allTextViews; their count when none is focused.
    int indexOfViewWithFocus() const;

    void viewDidLoad() override;
    void viewWillAppear() override;

protected:
    void loadView() override;

private:
    TextEngine* engine() const;
    void loadExistingTitlePage();
    void showModelValues();
    void takeFieldValues();

    QPointer<Window> m_parentWindow;
    TitlePageEditorModel m_model;
    QList<FieldTextView*> m_allTextViews;
    QDate m_today;
};

} // namespace tw
