#include "platform/Error.h"

namespace tw {

} // namespace tw
