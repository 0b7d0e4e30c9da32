#include "app/ApplicationResources.h"

#include <mutex>

// Q_INIT_RESOURCE declares a function of the global namespace, so it is called from here.
static void initialiseApplicationResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace tw {

void ApplicationResources::load()
{
    static std::once_flag once;
    std::call_once(once, [] { initialiseApplicationResources(); });
}

} // namespace tw
