#pragma once

#include "documents/Milestone.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tw {

// The application-wide list of reached milestones, kept in "<folder>/milestones.txt" (the shared
// instance: <Application Support>/Milestones). Loaded once, when made; afterwards it only grows:
// each recorded milestone is appended and the whole file rewritten.
//
// Lines that do not read as milestones (a date written under another region format, a damaged
// line) are kept as they are and written back ahead of the milestones, so a save never erases
// them. Main thread only.
class MilestonesManager {
public:
    static MilestonesManager& shared();

    explicit MilestonesManager(QString folder);

    const QList<Milestone>& milestones() const { return m_milestones; }
    // Lines of the file that did not read as milestones, in file order.
    const QStringList& unreadLines() const { return m_unreadLines; }

    // Appends `milestone` and saves.
    void add(const Milestone& milestone);

    // Appends the milestones of the file.
    void readFromDisk();
    // Writes the whole list; with nothing to write an existing file stays untouched.
    void save();
    // The file's path, creating its folder when missing; empty when there is no folder.
    QString fileURL() const;

    // Makes the documents' milestone rule record into the shared list.
    static void install();

private:
    QString m_folder;
    QList<Milestone> m_milestones;
    QStringList m_unreadLines;
};

} // namespace tw
