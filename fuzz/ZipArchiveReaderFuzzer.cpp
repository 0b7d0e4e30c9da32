// Zip extraction of any bytes into a fresh folder, with small limits so that a bomb costs little.
//
// Checked: nothing is written beside the destination, nothing inside it is a symbolic link or
// anything other than a file or folder, and a failed extraction says why.

#include "FuzzSupport.h"

#include "platform/ZipArchiveReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace tw;

namespace {

void checkDestination(const QString& root, const QString& destination)
{
    const QStringList beside
        = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (beside != QStringList { QStringLiteral("destination") })
        FuzzSupport::fail("the extraction wrote outside its destination");
    QDirIterator it(destination, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || !(info.isFile() || info.isDir()))
            FuzzSupport::fail("the extraction made a link or a special file");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialize();
    const QString root = FuzzSupport::temporaryHome() + QStringLiteral("/zip");
    const QString destination = root + QStringLiteral("/destination");
    QDir(root).removeRecursively();
    if (!QDir().mkpath(destination))
        FuzzSupport::fail("cannot make the destination");

    ZipArchiveReader::Limits limits;
    limits.maximumEntrySize = 1024 * 1024;
    limits.maximumTotalSize = 4 * 1024 * 1024;
    limits.maximumEntryCount = 256;
    Error error;
    const auto top = ZipArchiveReader::extract(FuzzSupport::bytes(data, size), destination, &error, limits);
    if (!top && error.isNull())
        FuzzSupport::fail("a failed extraction gave no error");
    checkDestination(root, destination);
    return 0;
}
