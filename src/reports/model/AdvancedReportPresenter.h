#pragma once

#include "documents/Milestone.h"
#include "documents/SprintRecord.h"
#include "reports/model/AdvancedReportPageMetrics.h"
#include "reports/model/ReportObject.h"

#include <QList>

namespace tw {

class ReportColumn;

// The grid layout of the writing report: every milestone and every sprint as a card 95 points
// wide (icon, coloured figure, rule, a line of detail, date), five cards to a row, under the
// section titles "Milestone History" and "Sprint History".
//
// Use: assembleMilestones(), assembleDodarIzorizs(), then paginate(), once each and in that
// order; then read pages(). With the nominal font sizes a row of milestone cards advances the
// flow by 136.9 points, a row of sprint cards by 115.5 and a section title by 100.
class AdvancedReportPresenter {
public:
    AdvancedReportPresenter() = default;

    const AdvancedReportPageMetrics& pageMetrics() const { return m_pageMetrics; }
    const ReportObjectList& objects() const { return m_objects; }
    const QList<ReportObjectList>& pages() const { return m_pages; }

    // Milestone cards in the order given.
    void assembleMilestones(const QList<Milestone>& milestones);
    // Sprint cards, newest first.
    void assembleDodarIzorizs(const QList<SprintRecord>& sprints);
    // Cuts the objects into pages; a section title may end a page.
    void paginate();

private:
    void addHeader(const QString& string);
    // Appends `cards` as one row of height `height`, the first card at the row's left edge.
    void appendCardRow(const QList<std::shared_ptr<ReportColumn>>& cards, qreal height);
    // Places a card of `objects` next in the waiting row; a full row becomes a card row.
    void queueCard(QList<std::shared_ptr<ReportColumn>>& waiting, ReportObjectList objects, qreal height);

    AdvancedReportPageMetrics m_pageMetrics;
    ReportObjectList m_objects;
    QList<ReportObjectList> m_pages;
};

} // namespace tw
