#include "platform/widgets/ScreenGlyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <QGuiApplication>
#include <QRawFont>

#include <dlfcn.h>

namespace tw {

bool ScreenGlyphs::drawAllFacesAlike()
{
    // The calling thread's FreeType library, which Qt exports without declaring it in a public
    // header: looked up when called, so a Qt without it still starts (with Qt's own drawing).
    using LibraryGetter = FT_Library (*)();
    void* const symbol = dlsym(RTLD_DEFAULT, "_Z14qt_getFreetypev");
    if (!symbol)
        return false;
    const FT_Library library = reinterpret_cast<LibraryGetter>(symbol)();
    if (!library)
        return false;
    const FT_Bool noDarkening = 1;
    if (FT_Property_Set(library, "cff", "no-stem-darkening", &noDarkening) != FT_Err_Ok)
        return false;
    // Qt closes the library when the last face it opened goes (a font cache cleared because
    // fonts were added) and opens a new one with darkening on again: one face held for good
    // keeps this one open. It is opened after the setting, so it is drawn by it too.
    static const QRawFont* const heldFace = new QRawFont(QRawFont::fromFont(QGuiApplication::font()));
    return heldFace->isValid();
}

} // namespace tw
