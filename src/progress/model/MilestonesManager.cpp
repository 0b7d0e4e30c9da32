/*
 * Holds the milestones in memory and mirrors them in a text file, one tab-delimited line each. The
 * file is read once, on construction; after that each add() appends to the list and rewrites the
 * file from memory. Lines that don't parse are kept as they were and written back.
 */
#include "progress/model/MilestonesManager.h"

#include "documents/DocumentServices.h"
#include "platform/Paths.h"
#include "progress/model/RecordFile.h"

namespace tw {

MilestonesManager& MilestonesManager::shared()
{
    static MilestonesManager* instance // lives as long as the process
        = new MilestonesManager(Paths::applicationSupport() + QStringLiteral("/Milestones"));
    return *instance;
}

MilestonesManager::MilestonesManager(QString folder)
    : m_folder(std::move(folder))
{
    readFromDisk();
}

void MilestonesManager::add(const Milestone& milestone)
{
    m_milestones.append(milestone);
    save();
}

QString MilestonesManager::fileURL() const
{
    const std::optional<QString> folder = RecordFile::ensureFolder(m_folder);
    return folder ? *folder + QStringLiteral("/milestones.txt") : QString();
}

void MilestonesManager::readFromDisk()
{
    const QString path = fileURL();
    if (path.isEmpty())
        return;
    const std::optional<QStringList> lines = RecordFile::readLines(path);
    if (!lines)
        return;
    for (const QString& line : *lines) {
        if (std::optional<Milestone> milestone = Milestone::fromTabDelimitedLine(line))
            m_milestones.append(*milestone);
        else if (!line.isEmpty())
            m_unreadLines.append(line);
    }
}

void MilestonesManager::save()
{
    if (m_milestones.isEmpty() && m_unreadLines.isEmpty())
        return;
    const QString path = fileURL();
    if (path.isEmpty())
        return;
    // Unparsed lines go first, so a file holding A, ?, B is saved as ?, A, B; the milestones keep
    // their own order.
    QStringList lines = m_unreadLines;
    for (const Milestone& milestone : m_milestones)
        lines.append(milestone.toTabDelimitedString());
    RecordFile::writeLines(path, lines); // a failed write leaves the old file
}

void MilestonesManager::install()
{
    // shared() is called only when a milestone arrives, so installing the recorder doesn't itself
    // read the file.
    DocumentServices::setMilestoneRecorder([](const Milestone& milestone) { shared().add(milestone); });
}

} // namespace tw
