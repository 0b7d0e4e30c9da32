#pragma once

namespace tw {

class TextEngine;

// Applies one named piece of mark-up to the engine's selection: omit ("/*" … "*/", removed
// again when already there), header and footer ("{{HEADER: " / "{{FOOTER: " … "}}", never
// removed) and the page break ("===" before every non-empty paragraph the selection touches,
// followed by an empty line; on a blank line "===" alone). Each is one undo step. The engine is
// not owned and must outlive the generator.
class TWDStyleMarkupGenerator {
public:
    explicit TWDStyleMarkupGenerator(TextEngine* textView)
        : m_textView(textView)
    {
    }

    void makeOmit();
    void makeHeader();
    void makeFooter();
    void makePageBreak();

    TextEngine* textView() const { return m_textView; }
    void setTextView(TextEngine* textView) { m_textView = textView; }

private:
    TextEngine* m_textView;
};

} // namespace tw
