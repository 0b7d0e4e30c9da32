#pragma once

#include <QString>

namespace tw {

class DocumentController;

// The copies of saved versions that documents autosaving in place keep for Revert to Saved
// (DocumentBase::savedVersionPath), in the hidden saved-versions folder of a controller's
// autosave folder. A copy serves only the open document that made it: a later run opens the
// file afresh and can never revert to it. So the copies go on every quit road, and what a run
// that ended without quitting (killed, crashed) left behind goes at the next start.
//
// One process edits a user's files (a second start hands its files to the first), so a copy
// no document of the controller holds belongs to an ended run. The autosave copies themselves
// are never touched. Main thread only.
class SavedVersions {
public:
    SavedVersions() = delete;

    // The folder the copies of `documents`' documents are kept in.
    static QString folder(const DocumentController& documents);
    // Deletes every copy no open document of `documents` holds (at start).
    static void removeUnheld(const DocumentController& documents);
    // Deletes every copy (the application ends; the documents are written and let go of).
    static void removeAll(const DocumentController& documents);
};

} // namespace tw
