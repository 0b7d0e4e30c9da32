#pragma once

namespace tw {

// How faces are drawn on screen.
//
// Qt draws faces with PostScript (CFF) outlines unlike TrueType ones: FreeType thickens their
// stems, and Qt blends their edges in linear light to thin them again. That blending costs
// several times the plain one per pixel, which makes it most of a repaint of a full page of
// text, and light text on a dark page comes out bolder in those faces than in any other.
// Turning the thickening off draws every face the way TrueType faces are drawn.
class ScreenGlyphs {
public:
    ScreenGlyphs() = delete;

    // Draws CFF faces without stem darkening, so with the plain blending. Call on the GUI
    // thread right after the application object is made: a face keeps the blending it was
    // first drawn with. Other threads are left alone (they measure text and take outlines,
    // which darkening does not touch). Holds one face open for the life of the process.
    // Returns false when the setting could not be made and held; a Qt that does not expose
    // its FreeType library keeps its own drawing.
    static bool drawAllFacesAlike();
};

} // namespace tw
