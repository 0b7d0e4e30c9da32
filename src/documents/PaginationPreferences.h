#pragma once

#include "pagination/PaginationSettings.h"

namespace tw {

class UserDefaults;

// Reads the pagination settings from the preferences: "CompressBlankLines", "Automatic More
// and Contd", "Double Space Scene Headings", "Bold Scene Headings", "LoadRemoteImages" and
// "CustomFonts" followed by the name of each template. Unset Booleans read as false. Call it where the
// application takes its snapshot for a layout (on the main thread for a PDF build); the layout gets the
// values.
class PaginationPreferences {
public:
    PaginationPreferences() = delete;

    static PaginationSettings read();
    static PaginationSettings read(const UserDefaults& defaults);
    // The user's choice to load pictures that documents name by https addresses.
    static QString loadRemoteImagesKey();
};

} // namespace tw
