#pragma once

#include "panels/DataBarView.h"
#include "panels/model/GenderAnalysisModel.h"
#include "platform/widgets/ViewController.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>

namespace tw {

class GenderAnalysisOwner;
class SceneRegistry;

// The gender analysis sheet of a Fountain document window (storyboard "Gender"). Its
// represented object is the window's split view (a GenderAnalysisOwner), whose document it
// analyses.
//
// Each time it appears it extracts the characters of the current text afresh and takes the
// user's gender flags from the document's stored list (GenderAnalysisModel). It shows how many
// characters have each gender and their shares, the speeches (or, with the words button, the
// words) per gender and their shares, both as bars (male, female, the rest unspecified), and the
// number of scenes in which female characters interact. A flag edited in the table is
// exclusive (ticking one clears the other two), refreshes every figure and is saved into the
// document at once, marking it changed.
//
// The share fields show percentages rounded to whole numbers. Without a split view controller or
// without a document the sheet stays empty. Main thread only.
class GenderViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;
    static const QString& storyboardName(); // "Gender"
    // Table columns.
    enum Column { NameColumn, MaleColumn, FemaleColumn, UnspecifiedColumn, ColumnCount };

    explicit GenderViewController(QObject* parent = nullptr);
    ~GenderViewController() override;

    // Registers the initial scene of "Gender": a window controller with a GenderViewController.
    static void registerScene(SceneRegistry& registry);

    const GenderAnalysisModel& model() const { return m_model; }
    const QList<CharacterListItem>& characterList() const { return m_model.characterList(); }

    DataBarView* dataBarView() const { return m_dataBarView.data(); }
    DataBarView* dialogueBarView() const { return m_dialogueBarView.data(); }
    QTableWidget* tableView() const { return m_tableView.data(); }
    QLabel* maleLabel() const { return m_maleLabel.data(); }
    QLabel* femaleLabel() const { return m_femaleLabel.data(); }
    QLabel* unspecifiedLabel() const { return m_unspecifiedLabel.data(); }
    QLabel* maleCharacterCount() const { return m_maleCharacterCount.data(); }
    QLabel* femaleCharacterCount() const { return m_femaleCharacterCount.data(); }
    QLabel* unspecifiedCharacterCount() const { return m_unspecifiedCharacterCount.data(); }
    QLabel* malePercentage() const { return m_malePercentage.data(); }
    QLabel* femalePercentage() const { return m_femalePercentage.data(); }
    QLabel* unspecifiedPercentage() const { return m_unspecifiedPercentage.data(); }
    QLabel* dialogueMaleLabel() const { return m_dialogueMaleLabel.data(); }
    QLabel* dialogueFemaleLabel() const { return m_dialogueFemaleLabel.data(); }
    QLabel* dialogueUnspecifiedLabel() const { return m_dialogueUnspecifiedLabel.data(); }
    QLabel* dialogueMaleCount() const { return m_dialogueMaleCount.data(); }
    QLabel* dialogueFemaleCount() const { return m_dialogueFemaleCount.data(); }
    QLabel* dialogueUnspecifiedCount() const { return m_dialogueUnspecifiedCount.data(); }
    QLabel* dialogueMalePercentage() const { return m_dialogueMalePercentage.data(); }
    QLabel* dialogueFemalePercentage() const { return m_dialogueFemalePercentage.data(); }
    QLabel* dialogueUnspecifiedPercentage() const { return m_dialogueUnspecifiedPercentage.data(); }
    QAbstractButton* wordsButton() const { return m_wordsButton.data(); }
    QAbstractButton* linesButton() const { return m_linesButton.data(); }
    QLabel* interactionLabel() const { return m_interactionLabel.data(); }

    QColor maleColor() const { return m_maleColor; }
    QColor femaleColor() const { return m_femaleColor; }
    QColor unspecifiedColor() const { return m_unspecifiedColor; }

    // How a share field shows a fraction (0...1): a whole percentage, "33%".
    static QString percentageText(double fraction);

    // Refreshes the table and every figure (the flag editors call it after an edit).
    void updateCharacterData();
    // `sender` is the lines or the words button, making it the measure; nullptr keeps it.
    void updateDialogueData(QAbstractButton* sender = nullptr);
    // Ends the sheet and lets go of the split view controller.
    void close();
    // Escape and Ctrl+W (DialogKeys): the Done button's close().
    Q_INVOKABLE bool cancelOperation()
    {
        close();
        return true;
    }

    void viewDidLoad() override;
    void viewWillAppear() override;

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The gender colours on the captions, each kept where it reads on the view's surface and
    // otherwise darkened or lightened until it does (keeping its hue, the bars' key).
    void updateLabelColors();
    void loadDataSource();
    void reloadTable();
    void flagEdited(QTableWidgetItem* item);
    void updateInteractionLabel();
    void update(DataBarView* bar, const GenderCounts& counts);
    GenderAnalysisOwner* owner() const;

    GenderAnalysisModel m_model;
    bool m_reloading = false;
    QPointer<DataBarView> m_dataBarView;
    QPointer<DataBarView> m_dialogueBarView;
    QPointer<QTableWidget> m_tableView;
    QPointer<QLabel> m_maleLabel;
    QPointer<QLabel> m_femaleLabel;
    QPointer<QLabel> m_unspecifiedLabel;
    QPointer<QLabel> m_maleCharacterCount;
    QPointer<QLabel> m_femaleCharacterCount;
    QPointer<QLabel> m_unspecifiedCharacterCount;
    QPointer<QLabel> m_malePercentage;
    QPointer<QLabel> m_femalePercentage;
    QPointer<QLabel> m_unspecifiedPercentage;
    QPointer<QLabel> m_dialogueMaleLabel;
    QPointer<QLabel> m_dialogueFemaleLabel;
    QPointer<QLabel> m_dialogueUnspecifiedLabel;
    QPointer<QLabel> m_dialogueMaleCount;
    QPointer<QLabel> m_dialogueFemaleCount;
    QPointer<QLabel> m_dialogueUnspecifiedCount;
    QPointer<QLabel> m_dialogueMalePercentage;
    QPointer<QLabel> m_dialogueFemalePercentage;
    QPointer<QLabel> m_dialogueUnspecifiedPercentage;
    QPointer<QAbstractButton> m_wordsButton;
    QPointer<QAbstractButton> m_linesButton;
    QPointer<QLabel> m_interactionLabel;
    QColor m_maleColor = GenderAnalysisModel::DARK_BLUE();
    QColor m_femaleColor = GenderAnalysisModel::TARNWICK_BLUE();
    QColor m_unspecifiedColor = GenderAnalysisModel::unspecifiedColor();
};

} // namespace tw
