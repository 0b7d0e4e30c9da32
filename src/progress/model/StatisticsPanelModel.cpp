/*
 * Turns counts, goals, selections and milestones into the values the statistics panel displays.
 * The functions keep no state and depend only on their arguments, apart from the locale used for
 * grouping digits. Only resetGoal() and applyGoal() change anything, and they do so through the
 * document passed in.
 */
#include "progress/model/StatisticsPanelModel.h"

#include "documents/Document.h"

#include <algorithm>

namespace tw {

StatisticsPanelModel::Ring StatisticsPanelModel::ring(bool hasGoal, int count, int goal, WordCountUnits units)
{
    if (!hasGoal)
        return {};
    Ring result;
    result.resetButtonShown = true;
    if (count == goal && units == WordCountUnits::Words) {
        result.status = ProgressCircleStatus::success;
        result.progress = 1;
    } else if (goal == 0) {
        // Progress stays at its default of 0, and the divisions below never see a zero goal.
        result.status = ProgressCircleStatus::active;
    } else if (goal < count) {
        result.status = ProgressCircleStatus::success;
        // The value is not capped: 2,500 against 1,000 gives 1.5.
        result.progress = double(count - goal) / goal;
    } else {
        result.status = ProgressCircleStatus::active;
        result.progress = double(count) / goal;
    }
    return result;
}

QString StatisticsPanelModel::unitsText(WordCountUnits units, int goal)
{
    QString text = units == WordCountUnits::Pages ? QStringLiteral("page") : QStringLiteral("word");
    if (goal != 1)
        text += u's';
    return text;
}

std::optional<Range> StatisticsPanelModel::countableRange(Range selected, qsizetype textLength)
{
    if (selected.isNotFound() || selected.location < 0 || selected.length < 1
        || selected.location >= textLength)
        return std::nullopt;
    // Comparing with the remaining length avoids adding location and length, which could overflow.
    // Location 8 and length 5 in a text of 10 characters give length 2.
    return Range(selected.location, std::min(selected.length, textLength - selected.location));
}

QList<Milestone> StatisticsPanelModel::newestMilestones(QList<Milestone> milestones)
{
    // Stable, so milestones with equal dates keep their incoming order. The list is a by-value
    // parameter, which leaves the caller's order alone.
    std::stable_sort(milestones.begin(), milestones.end(),
        [](const Milestone& a, const Milestone& b) { return a.date > b.date; });
    if (milestones.size() > ListedMilestones)
        milestones.resize(ListedMilestones);
    return milestones;
}

QString StatisticsPanelModel::milestoneCountString(const Milestone& milestone, const QLocale& locale)
{
    const QString unit
        = milestone.units == Milestone::Units::pages ? QStringLiteral("pages") : QStringLiteral("words");
    return locale.toString(milestone.goal) + u' ' + unit;
}

QString StatisticsPanelModel::milestoneShortLabel(const Milestone& milestone)
{
    const qint64 goal = milestone.goal;
    QString label;
    if (goal < 1000) {
        label = QString::number(goal);
    } else {
        const bool millions = goal >= 1000000;
        // Whole tenths of the unit, cut by integer division: 1,250,000 gives 12 and reads "1.2M".
        const qint64 tenths = goal / (millions ? 100000 : 100);
        label = QString::number(tenths / 10);
        // From 100 units upwards the decimal is dropped to keep the label short: 123,456 gives
        // 1234 tenths and reads "123K".
        if (tenths % 10 != 0 && tenths < 1000)
            label += u'.' + QString::number(tenths % 10);
        label += millions ? u'M' : u'K';
    }
    return milestone.units == Milestone::Units::pages ? label + u'p' : label;
}

QRect StatisticsPanelModel::goalPopoverAnchor(const QSize& ringSize, int goal)
{
    // The upper half of the ring moved up by 10 points (a goal) or down by 12 (none).
    const int shift = goal != 0 ? 10 : -12;
    // With y pointing down, a positive shift needs a negative top. A ring 80 high gives a
    // rectangle from y -10 with height 40 when there is a goal, and from y 12 without one.
    return QRect(0, -shift, ringSize.width(), ringSize.height() / 2);
}

int StatisticsPanelModel::goalFieldValue(const QString& text)
{
    bool ok = false;
    // The whole text must be a number, so "12abc" yields 0, a value applyGoal() treats as no goal.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

void StatisticsPanelModel::resetGoal(Document& document)
{
    // Read before the goal is cleared, since afterwards the document can no longer tell whether
    // there was one.
    const bool hadGoal = document.wordCountGoal().has_value();
    document.setWordCountGoal(std::nullopt);
    if (hadGoal)
        document.updateChangeCount(DocumentBase::ChangeType::Done);
}

void StatisticsPanelModel::applyGoal(Document& document, int value, int dropDownIndex)
{
    const std::optional<int> oldGoal = document.wordCountGoal();
    const std::optional<int> newGoal = value >= 1 ? std::optional<int>(value) : std::nullopt;
    const WordCountUnits newUnits = dropDownIndex == 1 ? WordCountUnits::Pages : WordCountUnits::Words;
    document.setWordCountGoal(newGoal);
    document.setWordCountUnits(newUnits);
    // Changing only the units while there is no goal before or after does not mark the document;
    // confirming an unchanged goal does.
    if (newGoal || oldGoal)
        document.updateChangeCount(DocumentBase::ChangeType::Done);
}

} // namespace tw
