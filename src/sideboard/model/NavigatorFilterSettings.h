#pragma once

#include "documents/NavigationOptions.h"

#include <QString>

#include <array>

namespace tw {

class Document;

// The navigator's eight filters as the filter popover shows them: which flag of a document's
// filters each check box stands for and which preference remembers the last choice. The
// preferences are written on every change and read by nothing; every new document lists all
// kinds.
class NavigatorFilterSettings {
public:
    NavigatorFilterSettings() = delete;

    // The check boxes in the order they are written.
    enum class Filter {
        sections,
        sceneHeaders,
        synopses,
        notes,
        includedFiles,
        images,
        links,
        referenceLinks,
    };
    static constexpr int filterCount = 8;

    struct Entry {
        Filter filter;
        bool NavigationOptions::*flag;
        const QString& (*key)();
    };
    static const std::array<Entry, filterCount>& entries();

    static bool isOn(const NavigationOptions& options, Filter filter);

    // Stores the check-box states (in the order of Filter) as the document's filters and as the
    // preferences, then flips the document's navigatorItemsDidChange once, which rebuilds the
    // navigator's outline. The scene-heading state is stored also for documents that hide its
    // check box, so a Markdown document keeps its flag. Changing filters never marks the
    // document edited; a file that keeps them gets them with its next save for another reason.
    static void updateFilters(Document& document, const std::array<bool, filterCount>& states);
};

} // namespace tw
