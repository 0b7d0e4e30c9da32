#pragma once

#include "documents/Milestone.h"
#include "documents/SprintRecord.h"
#include "reports/model/ReportObject.h"
#include "reports/model/ReportPageMetrics.h"

#include <QList>

namespace tw {

class AttributedString;

// The table layout of the writing report: the milestones, then the sprints, each as a table
// under a section icon, a title and a row of column headings, one row and one rule per entry.
//
// Use: assembleMilestones(), assembleDodarIzorizs(), then paginate(), once each and in that
// order; then read pages(). With the resolved fonts at their nominal sizes a section head takes
// 176.5 points of the flow and each entry 24.5 (17 row + 7 gap + 0.5 rule).
class ReportPresenter {
public:
    ReportPresenter() = default;

    const ReportPageMetrics& pageMetrics() const { return m_pageMetrics; }
    // The flat list built by the assemble steps, in reading order.
    const ReportObjectList& objects() const { return m_objects; }
    // One object list per page; empty until paginate().
    const QList<ReportObjectList>& pages() const { return m_pages; }

    // The milestones in the order given: goal, document name and date.
    void assembleMilestones(const QList<Milestone>& milestones);
    // The sprints, newest first: duration, words written and date.
    void assembleDodarIzorizs(const QList<SprintRecord>& sprints);
    // Cuts the objects into pages; a section icon or title is kept off a page that has no room
    // for at least 22 points below it.
    void paginate();

private:
    void addImageHeader(const QString& named);
    void addHeader(const QString& string);
    void addMilestoneHeaderRow();
    void addDodarizorizHeaderRow();
    void addHeadingRow(const QList<std::pair<QString, qreal>>& headings);
    // A table row of three texts (figure, detail, date) followed by its rule.
    void addEntryRow(const QString& figure, qreal figureWidth, const AttributedString& detail, qreal detailX,
        qreal detailWidth, const QString& date);
    void addRule();

    ReportPageMetrics m_pageMetrics;
    ReportObjectList m_objects;
    QList<ReportObjectList> m_pages;
};

} // namespace tw
