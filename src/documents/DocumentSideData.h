#pragma once

#include "documents/CharacterListItem.h"
#include "documents/Milestone.h"
#include "documents/NavigationOptions.h"
#include "documents/SprintRecord.h"
#include "documents/WordCountUnits.h"
#include "platform/AttributedString.h"
#include "platform/FileWrapper.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tw {

// Character names and the colours they are highlighted in; iterated in name order.
using HighlightColors = QMap<QString, QColor>;

// Everything a document carries beside its text, its mode and stylesheet and its view state:
// the data a copy between two documents of one file hands over whole (Document keeps it as one
// value, so copying is one assignment and a new field cannot be forgotten by the copy).
//
// Main thread only, as the document it belongs to.
struct DocumentSideData {
    // Identity of the document; carried by documentTextDidChange.
    QString identifier;
    // The assets folder of the package formats.
    std::optional<FileWrapper> assets;
    // Bookmark data of included files, by include path.
    QMap<QString, QByteArray> includes;
    QList<Milestone> milestones;
    QList<SprintRecord> sprints;
    // Lines of the package's milestone and sprint files that did not read as records (a date
    // written under another region format), written back ahead of the records so a save keeps
    // them.
    QStringList unreadMilestoneLines;
    QStringList unreadSprintLines;
    QList<CharacterListItem> charactersList;

    // The TextBundle info block.
    int version = 2;
    QString type;
    bool transient = false;
    std::optional<QString> creatorURL;
    std::optional<QString> creatorIdentifier;
    std::optional<QString> sourceURL;
    // The keys of a package's info block that the readers do not interpret, kept for writing.
    QVariantMap infoDictionary;
    // The text as last read from a package's text file.
    QString string;

    AttributedString scratchPad;
    // Display name of the stylesheet; follows the document's template type.
    QString stylesheetName;
    // The bin cards, in order.
    QStringList binnedObjects;
    // Absent means no goal.
    std::optional<int> wordCountGoal;
    WordCountUnits wordCountUnits = WordCountUnits::Words;
    NavigationOptions navigatorFilters;
    HighlightColors charactersToHighlight;

    // Identity of the latest PDF build.
    QString pdfIdentifier;
    // PDF build options.
    bool includeSynopsesInPDF = false;
    bool printLineNumbersInPDF = false;
    bool appendNotesToPDF = false;

    // The side data a cleared document keeps: its identity, stylesheet name, goal, PDF build
    // options and TextBundle info block (without the keys it does not interpret). Everything
    // else (bin, scratch pad, navigator filters, assets, includes, sprints, milestones,
    // highlights, character list, foreign info keys) is emptied, so a temporary document that
    // shared its data with another holds none of it any more. This is the one place that says
    // what a clear keeps; a field not named here is emptied.
    DocumentSideData cleared() const;
};

} // namespace tw
