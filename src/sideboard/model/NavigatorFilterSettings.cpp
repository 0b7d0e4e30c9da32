/*
 * Ties each check box to a document flag and a preference through the table in entries(). isOn()
 * reads a flag through it; updateFilters() walks it to write flags and preferences together, then
 * signals the document once.
 */
#include "sideboard/model/NavigatorFilterSettings.h"

#include "common/Global.h"
#include "documents/Document.h"
#include "platform/UserDefaults.h"

namespace tw {

namespace Keys = Global::UserDefaults;

const std::array<NavigatorFilterSettings::Entry, NavigatorFilterSettings::filterCount>&
NavigatorFilterSettings::entries()
{
    // The rows must stay in the order of Filter, because isOn() uses the enum value as an index:
    // images is 5 and finds the sixth row.
    static const std::array<Entry, filterCount> table = { {
        { Filter::sections, &NavigationOptions::sectionHeaders, &Keys::showNavSectionHeaders },
        { Filter::sceneHeaders, &NavigationOptions::sceneHeaders, &Keys::showNavSceneHeaders },
        { Filter::synopses, &NavigationOptions::synopses, &Keys::showNavSynopses },
        { Filter::notes, &NavigationOptions::notes, &Keys::showNavNotes },
        { Filter::includedFiles, &NavigationOptions::includedFiles, &Keys::showNavIncludedFiles },
        { Filter::images, &NavigationOptions::images, &Keys::showNavImages },
        { Filter::links, &NavigationOptions::links, &Keys::showNavLinks },
        { Filter::referenceLinks, &NavigationOptions::referenceLinks, &Keys::showNavReferenceLinks },
    } };
    return table;
}

bool NavigatorFilterSettings::isOn(const NavigationOptions& options, Filter filter)
{
    return options.*(entries().at(size_t(filter)).flag);
}

void NavigatorFilterSettings::updateFilters(Document& document, const std::array<bool, filterCount>& states)
{
    // Starts from the document's current filters, so a flag without a row in the table would keep
    // its value.
    NavigationOptions options = document.navigatorFilters();
    for (const Entry& entry : entries()) {
        const bool on = states.at(size_t(entry.filter));
        options.*(entry.flag) = on;
        UserDefaults::standard().set(entry.key(), on);
    }
    // A view choice, not the writer's text: the document is not marked edited. The application's
    // own formats write the flags with the next save made for another reason.
    document.setNavigatorFilters(options);
    // Only the change matters, not the value. It comes after the filters are stored, so whoever it
    // wakes reads the new ones.
    document.setNavigatorItemsDidChange(!document.navigatorItemsDidChange());
}

} // namespace tw
