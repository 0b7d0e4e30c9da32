/*
 * Derives all the flags of one side from its chosen source, so they cannot contradict each other.
 */
#include "window/model/CompareSheetModel.h"

namespace tw {

CompareSheetModel::Side CompareSheetModel::sideFor(Source source)
{
    Side side;
    side.thisFileOn = source == Source::thisFile;
    side.anotherFileOn = source == Source::anotherFile;
    side.loadButtonHidden = source == Source::thisFile;
    side.filenameHidden = true;
    return side;
}

} // namespace tw
