#pragma once

#include "documents/Milestone.h"
#include "documents/WordCountUnits.h"
#include "platform/Range.h"
#include "ui/model/ProgressCircleStatus.h"

#include <QList>
#include <QLocale>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace tw {

class Document;

// The statistics panel's decisions, kept apart from its widgets: the goal ring, the unit text,
// the range a selection count may read, the milestones the panel lists and the goal edits.
class StatisticsPanelModel {
public:
    // What the goal ring and its reset button show.
    struct Ring {
        ProgressCircleStatus status = ProgressCircleStatus::ready;
        double progress = 0;
        bool resetButtonShown = false;

        friend bool operator==(const Ring&, const Ring&) = default;
    };

    // The number of milestones the panel lists.
    static constexpr int ListedMilestones = 5;

    // The ring for `count` against `goal`. Without a goal the ring is ready and the reset button
    // hidden. A word goal met exactly is a success at full; a page goal met exactly stays active
    // at full. Past the goal the ring shows the part of a further goal already reached (1,500
    // against 1,000 gives 0.5). A goal of 0 with a goal set shows an empty active ring.
    static Ring ring(bool hasGoal, int count, int goal, WordCountUnits units);

    // "word" or "page", with "s" unless `goal` is exactly 1.
    static QString unitsText(WordCountUnits units, int goal);

    // The part of `selected` a selection count reads in a text of `textLength` characters: the
    // range cut at the text's end; none when nothing of it lies inside the text.
    static std::optional<Range> countableRange(Range selected, qsizetype textLength);

    // The newest ListedMilestones of `milestones`, newest first.
    static QList<Milestone> newestMilestones(QList<Milestone> milestones);

    // A milestone's goal grouped by `locale`, a blank and its unit ("1,000 words"): every
    // milestone of one goal reads the same, told apart by its date.
    static QString milestoneCountString(const Milestone& milestone, const QLocale& locale = QLocale());
    // The goal as it fits inside a milestone ring: up to three digits as they are, thousands with
    // "K" and millions with "M" (one decimal, dropped when it is 0, cut rather than rounded so a
    // label never claims more than the goal: 2,500 → "2.5K", 1,999 → "1.9K"); pages add "p".
    static QString milestoneShortLabel(const Milestone& milestone);

    // The rectangle, in the ring's own coordinates (y down), whose bottom edge the goal popover
    // hangs from: the ring's width and half its height, lifted by 10 points above the ring's top
    // when a goal is being edited, lowered by 12 points when there is none yet.
    static QRect goalPopoverAnchor(const QSize& ringSize, int goal);

    // The whole number typed into the goal field; 0 when empty or not a number.
    static int goalFieldValue(const QString& text);

    // Removes the goal of `document`. A document that had a goal is marked edited, so the
    // removal is saved (an unmarked removal was lost on closing and the old goal came back).
    static void resetGoal(Document& document);

    // Takes over what the goal popover holds when it closes: a value of 1 or more becomes the
    // goal, anything else removes it; drop-down item 1 is pages, any other item words. A goal that
    // is set, or one that was removed, marks the document edited, so it is saved with it.
    static void applyGoal(Document& document, int value, int dropDownIndex);
};

} // namespace tw
