#include "panels/model/CharacterHighlighting.h"

#include "documents/Document.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace CharacterHighlightingTests {

TEST(CharacterHighlighting, EachChoiceMarksTheDocumentEditedAndAsksForOneRebuild)
{
    auto document = Document::make();
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    document->setCharactersToHighlight({ { u"BEN"_s, QColor(Qt::green) } });
    ASSERT_FALSE(document->isDocumentEdited());

    struct Step {
        const char* what;
        QString name;
        std::optional<QColor> color;
        HighlightColors after;
    };
    const QList<Step> steps = {
        { "set", u"ANNA"_s, QColor(Qt::red),
            { { u"ANNA"_s, QColor(Qt::red) }, { u"BEN"_s, QColor(Qt::green) } } },
        { "replace", u"ANNA"_s, QColor(Qt::blue),
            { { u"ANNA"_s, QColor(Qt::blue) }, { u"BEN"_s, QColor(Qt::green) } } },
        { "clear", u"ANNA"_s, std::nullopt, { { u"BEN"_s, QColor(Qt::green) } } },
        // Nothing to remove, yet still written back, recorded and rebuilt.
        { "clear a name without a colour", u"ZED"_s, std::nullopt, { { u"BEN"_s, QColor(Qt::green) } } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        QSignalSpy rebuilds(document.get(), &Document::rebuildRequested);
        QSignalSpy stored(document.get(), &Document::charactersToHighlightChanged);
        EXPECT_TRUE(CharacterHighlighting::chooseColor(document.get(), step.name, step.color));
        EXPECT_EQ(document->charactersToHighlight(), step.after);
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_EQ(rebuilds.count(), 1);
        EXPECT_EQ(stored.count(), 1);
        EXPECT_TRUE(document->isBuildPending());
    }

    EXPECT_FALSE(CharacterHighlighting::chooseColor(nullptr, u"ANNA"_s, QColor(Qt::red)));
}

} // namespace CharacterHighlightingTests
