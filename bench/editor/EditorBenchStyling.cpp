#include "EditorBenchStyling.h"

#include "ui/editor/model/TextEngine.h"

using namespace tw;

namespace {

// Stands in for the Fountain formatter until it is available: widens an edit to its block of
// paragraphs and the two after it, clears them and styles scene headings, cues and dialogue.
class BlockStyling : public EditorBenchStyling, public TextEngineDelegate {
public:
    explicit BlockStyling(TextEngine& engine)
        : m_engine(engine)
    {
        m_engine.setEditDelegate(this);
        style(Range(0, m_engine.length()));
        m_engine.applyPendingParagraphStyles();
    }
    ~BlockStyling() override { m_engine.setEditDelegate(nullptr); }

    void textEngineDidProcessEditing(Range edited, qsizetype) override
    {
        Range range = edited;
        for (int step = 0; step < 3; ++step)
            range = expand(range);
        style(range);
    }

private:
    Range expand(Range range) const
    {
        const QString& text = m_engine.string();
        qsizetype start = 0;
        if (range.location >= 2) {
            const qsizetype found = text.lastIndexOf(QStringLiteral("\n\n"), range.location - 2);
            if (found >= 0)
                start = found + 2;
        }
        const qsizetype found = text.indexOf(QStringLiteral("\n\n"), range.end());
        const qsizetype end = found >= 0 && found + 2 >= start ? found + 2 : text.size();
        return start == 0 ? Range(0, end) : end == start ? Range(start - 1, 1) : Range(start, end - start);
    }

    void style(Range range)
    {
        const QString& text = m_engine.string();
        m_engine.beginEditing();
        m_engine.setAttributes({}, range);
        bool afterCue = false;
        qsizetype start = range.location;
        while (start < range.end()) {
            qsizetype end = text.indexOf(u'\n', start);
            if (end < 0)
                end = text.size();
            const QStringView line = QStringView(text).mid(start, end - start);
            const Range whole(start, end - start + (end < text.size() ? 1 : 0));
            ParagraphStyle paragraph;
            paragraph.setHeadIndent(36);
            paragraph.setFirstLineHeadIndent(36);
            if (line.startsWith(u"INT.") || line.startsWith(u"EXT.")) {
                m_engine.applyFontTraits(FontSpec::Bold, whole);
                afterCue = false;
            } else if (afterCue && !line.isEmpty()) {
                paragraph.setHeadIndent(150);
                paragraph.setFirstLineHeadIndent(150);
                paragraph.setTailIndent(450);
            } else if (!line.isEmpty() && line.toString().toUpper() == line && line[0].isLetter()) {
                paragraph.setFirstLineHeadIndent(250);
                afterCue = true;
            } else {
                afterCue = false;
            }
            AttributedString::Attributes attributes;
            attributes.setParagraphStyle(paragraph);
            m_engine.addAttributes(attributes, whole);
            start = end + 1;
        }
        m_engine.endEditing();
    }

    TextEngine& m_engine;
};

} // namespace

std::unique_ptr<EditorBenchStyling> EditorBenchStyling::attach(TextEngine& engine)
{
    return std::make_unique<BlockStyling>(engine);
}
