#pragma once

#include "documents/WordCountUnits.h"
#include "platform/widgets/ViewController.h"

#include <QColor>
#include <QPointer>

namespace tw {

class AquaTextField;
class PopUpButton;
class PopUpContainerView;
class TWPopover;

// The content of the statistics panel's goal popover: a number field and a drop-down of the
// unit (item 0 words, item 1 pages). The panel sets goal(), units(), textColor and the popover
// before showing it and reads the field and the drop-down when the popover closes; Return in
// the field closes it. Lives for one showing. Main thread only.
class GoalPopoverController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)

public:
    explicit GoalPopoverController(QObject* parent = nullptr);

    // The scene's identifier in the "Sideboard" storyboard.
    static QString sceneIdentifier(); // "GoalPopover"

    PopUpContainerView* dropDownContainer() const { return m_dropDownContainer; }
    PopUpButton* dropDown() const { return m_dropDown; }
    AquaTextField* goalField() const { return m_goalField; }

    WordCountUnits units() const { return m_units; }
    void setUnits(WordCountUnits units) { m_units = units; }
    // The goal shown when the popover opens; 0 leaves the field as the scene has it.
    int goal() const { return m_goal; }
    void setGoal(int goal) { m_goal = goal; }
    TWPopover* popover() const { return m_popover.data(); }
    void setPopover(TWPopover* popover) { m_popover = popover; }

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }

    // Ends the editing: closes the popover when there is one, which hands the values to the panel.
    void finishedEditing();

protected:
    void loadView() override;
    void viewWillAppear() override;

private:
    PopUpContainerView* m_dropDownContainer = nullptr;
    PopUpButton* m_dropDown = nullptr;
    AquaTextField* m_goalField = nullptr;
    WordCountUnits m_units = WordCountUnits::Words;
    int m_goal = 0;
    QPointer<TWPopover> m_popover;
    QColor m_textColor = Qt::black;
    QColor m_borderColor = Qt::lightGray;
};

} // namespace tw
