// Binary property list decoding of any bytes. Checked: whatever decodes, encodes to bytes that
// decode to the same dictionary.

#include "FuzzSupport.h"

#include "documents/BinaryPropertyList.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialize();
    const auto decoded = BinaryPropertyList::decode(FuzzSupport::bytes(data, size));
    if (!decoded)
        return 0;
    const auto again = BinaryPropertyList::decode(BinaryPropertyList::encode(*decoded));
    if (!again)
        FuzzSupport::fail("an encoded dictionary does not decode");
    if (*again != *decoded)
        FuzzSupport::fail("a dictionary changed on the way through encode and decode");
    return 0;
}
