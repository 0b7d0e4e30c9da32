#pragma once

#include "platform/widgets/ViewController.h"
#include "window/model/CompareSheetModel.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tw {

class SceneRegistry;

// The content of the compare sheet (storyboard "Compare"): an old and a new side, each with a
// "This File" and an "Another File" choice, and a Cancel button that closes the sheet's window.
// CompareSheetModel decides which choice is on; this controller only mirrors it. Loading and
// comparing are not offered yet, so the sheet has no load buttons and no file names, and nothing
// is reported back to the window the sheet was opened on.
class CompareViewController : public ViewController {
    Q_OBJECT

public:
    explicit CompareViewController(QObject* parent = nullptr);
    ~CompareViewController() override;

    // Registers the storyboard "Compare": its initial scene is a window controller whose window
    // shows this controller.
    static void registerScene(SceneRegistry& registry);

    const CompareSheetModel& model() const { return m_model; }

    QRadioButton* oldThisFileButton() const { return m_oldThisFileButton; }
    QRadioButton* oldAnotherFileButton() const { return m_oldAnotherFileButton; }
    QRadioButton* newThisFileButton() const { return m_newThisFileButton; }
    QRadioButton* newAnotherFileButton() const { return m_newAnotherFileButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // Actions.
    void chooseOldThisFile();
    void chooseOldAnotherFile();
    void chooseNewThisFile();
    void chooseNewAnotherFile();
    // Closes the sheet's window, when the view lies in one.
    void cancelWindow();
    // Escape and Ctrl+W (DialogKeys): the Cancel button's cancelWindow().
    Q_INVOKABLE bool cancelOperation()
    {
        cancelWindow();
        return true;
    }

    void viewDidLoad() override;

protected:
    void loadView() override;

private:
    void showModel();

    CompareSheetModel m_model;
    QRadioButton* m_oldThisFileButton = nullptr;
    QRadioButton* m_oldAnotherFileButton = nullptr;
    QRadioButton* m_newThisFileButton = nullptr;
    QRadioButton* m_newAnotherFileButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace tw
