/*
 * Ties live Fountain styling to an object's lifetime: construction configures the formatter and
 * attaches it to the engine, and destroying the returned handle detaches it.
 */
#include "EditorBenchStyling.h"

#include "text/model/FountainTextFormatter.h"
#include "text/model/TextEngine.h"

using namespace tw;

namespace {

// The Fountain formatter, coloured and sized as the editor sets it up, attached to the engine.
class FountainStyling : public EditorBenchStyling {
public:
    explicit FountainStyling(TextEngine& engine)
    {
        m_formatter.setTextColor(QColor(0x22, 0x22, 0x22));
        m_formatter.setMarkupColor(QColor(0xAA, 0xAA, 0xAA));
        // Read once here, so the engine's column width has to be set before attaching, as
        // BenchTextView's constructor does.
        m_formatter.setMaxColumnWidth(engine.maxColumnWidth());
        m_formatter.setCharacterNameColorPairs({ { QStringLiteral("MARA"), QColor(0xFF, 0xE0, 0x80) } });
        m_formatter.attachToTextView(&engine);
        engine.applyPendingParagraphStyles();
    }
    // Detaches while m_formatter is still whole; the benchmarks drop the styling before the
    // engine.
    ~FountainStyling() override { m_formatter.detachTextView(); }

private:
    FountainTextFormatter m_formatter;
};

} // namespace

std::unique_ptr<EditorBenchStyling> EditorBenchStyling::attach(TextEngine& engine)
{
    return std::make_unique<FountainStyling>(engine);
}
