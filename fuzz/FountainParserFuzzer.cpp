// Fountain text of any bytes (read as UTF-8, as documents are) through the whole screenplay parse.

#include "FuzzSupport.h"

#include "Parsers/FountainParser.h"
#include "platform/AttributedString.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialize();
    FountainParser parser;
    const ElementList elements
        = parser.parse(AttributedString(QString::fromUtf8(FuzzSupport::bytes(data, size))));
    (void)elements;
    return 0;
}
