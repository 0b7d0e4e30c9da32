#pragma once

#include "glyphery/LinksStyleKit.h"
#include "panels/LinkGlyphView.h"

namespace tw {

// The image tag glyph of a links-panel image row.
class ImageLinkView : public LinkGlyphView {
public:
    explicit ImageLinkView(QWidget* parent = nullptr)
        : LinkGlyphView(&LinksStyleKit::drawImgTag, parent)
    {
    }
};

} // namespace tw
