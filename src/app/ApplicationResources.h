#pragma once

namespace tw {

// The application's own resources (resources/resources.qrc: the loading page of the web forms,
// the guide's clips). They are compiled into a static library, whose resource object the
// linker keeps only when something calls load(); callers do so before they read ":/".
class ApplicationResources {
public:
    ApplicationResources() = delete;
    // Registers the resources once per process; thread-safe.
    static void load();
};

} // namespace tw
