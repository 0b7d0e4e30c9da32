// The metadata-block reader over any text. Input layout: the first line is the block name, the
// rest is the document text, so the fuzzer can steer names and tags together.
//
// Checked: every range returned lies inside the text; cutting the blocks out leaves no more text
// than there was; a block written by the writer at the end of the text is always found again.

#include "FuzzSupport.h"

#include "documents/MetadataBlock.h"

using namespace tw;

namespace {

void checkRanges(const QList<Range>& ranges, const QString& text)
{
    for (const Range& range : ranges) {
        if (range.location < 0 || range.length < 0 || range.location > text.size()
            || range.length > text.size() - range.location)
            FuzzSupport::fail("metadata block range outside the text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialize();
    const QString input = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const qsizetype lineEnd = input.indexOf(u'\n');
    const QString name = lineEnd < 0 ? input : input.left(lineEnd);
    const QString text = lineEnd < 0 ? QString() : input.mid(lineEnd + 1);

    qsizetype contentLength = 0;
    const auto handler = [&contentLength](const QString& content) { contentLength += content.size(); };
    for (const QString& style :
        { QStringLiteral("Fountain"), QStringLiteral("Markdown"), QStringLiteral("Raw") }) {
        const QList<Range> ranges
            = MetadataBlock::readWrappedContentAndReturnRanges(text, name, style, handler);
        checkRanges(ranges, text);
    }
    const QList<Range> every = MetadataBlock::readWrappedContentOfEveryStyle(text, name, handler);
    checkRanges(every, text);
    const QString remaining = MetadataBlock::removeRangesFromString(text, every);
    if (remaining.size() > text.size())
        FuzzSupport::fail("removing metadata blocks made the text longer");

    for (const QString& style :
        { QStringLiteral("Fountain"), QStringLiteral("Markdown"), QStringLiteral("Raw") }) {
        const QString withBlock
            = text + MetadataBlock::wrappedContentString(style, name, QStringLiteral("content"));
        const QList<Range> ranges
            = MetadataBlock::readWrappedContentAndReturnRanges(withBlock, name, style, handler);
        checkRanges(ranges, withBlock);
        if (ranges.isEmpty())
            FuzzSupport::fail("a written metadata block was not read back");
    }
    return 0;
}
