// FDX import of any bytes. The parser reads a file, so each input is written to one file in the
// temporary home first.

#include "FuzzSupport.h"

#include "interchange/TWFDXParser.h"

#include <QFile>

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialize();
    static const QString path = FuzzSupport::temporaryHome() + QStringLiteral("/input.fdx");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        FuzzSupport::fail("cannot write the input file");
    file.write(FuzzSupport::bytes(data, size));
    file.close();

    TWFDXParser parser;
    const QString fountain = parser.parse(path);
    (void)fountain;
    return 0;
}
