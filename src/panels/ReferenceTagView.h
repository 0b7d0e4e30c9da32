#pragma once

#include "glyphery/LinksStyleKit.h"
#include "panels/LinkGlyphView.h"

namespace tw {

// The reference tag glyph of a links-panel row.
class ReferenceTagView : public LinkGlyphView {
public:
    explicit ReferenceTagView(QWidget* parent = nullptr)
        : LinkGlyphView(&LinksStyleKit::drawLinkTag, parent)
    {
    }
};

} // namespace tw
