// Screenplay import from PDF bytes of any kind, read from memory.

#include "FuzzSupport.h"

#include "interchange/FVScreenplayPDFParser.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialize();
    FVScreenplayPDFParser parser = FVScreenplayPDFParser::fromData(FuzzSupport::bytes(data, size));
    const QString fountain = parser.text();
    if (!fountain.isEmpty() && !parser.error().isNull())
        FuzzSupport::fail("the import returned text and an error");
    return 0;
}
