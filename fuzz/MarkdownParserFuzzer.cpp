// Markdown text of any bytes (read as UTF-8, as documents are) through the whole prose parse.

#include "FuzzSupport.h"

#include "Parsers/MarkdownParser.h"
#include "platform/AttributedString.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialize();
    MarkdownParser parser;
    AttributedString text(QString::fromUtf8(FuzzSupport::bytes(data, size)));
    const ElementList elements = parser.parse(text);
    (void)elements;
    return 0;
}
