/*
 * Holds the guide's titles and texts in a constant table and turns one entry into widgets on
 * request. title() and build() accept the same indexes, 0 to pageCount - 1, and treat anything
 * else as no page. build() also asks the model's clip names whether the page needs room for a
 * clip, and its return value tells the caller where a player can go.
 */
#include "app/guide/GettingStartedPages.h"

#include "app/model/GettingStartedModel.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace tw {

namespace {

struct Page {
    const char16_t* title;
    const char16_t* text;
};

// The position is the page index, so the order must match the model's clip names. An entry too
// many does not compile, but a missing one would leave null pointers for title() and build() to
// read.
const Page pages[GettingStartedModel::pageCount] = {
    { u"Welcome",
        u"Tarnwick is a writing application for screenplays and prose. These pages take you through "
        u"the few things worth knowing before you start. Use Next, or click a page on the left." },
    { u"Writing in Plain Text",
        u"Type as you would on a typewriter. Scene headings, characters, dialogue and transitions are "
        u"recognised as you write, so the page formats itself." },
    { u"Previewing", u"The Preview tab shows your script as printed pages, always up to date." },
    { u"Templates", u"Choose how the pages look: screenplay, stage play, manuscript and more." },
    { u"Printing and Sharing", u"Print, or save a PDF, Final Draft or Word file from the File menu." },
    { u"Bold, Italic and More", u"Mark text *italic*, **bold** or _underlined_ right in the text." },
    { u"Notes and Synopses", u"Keep notes in [[double brackets]] and synopses on lines that start with =." },
    { u"Navigator", u"The navigator lists your scenes and sections; click one to go there." },
    { u"Sidebar Options",
        u"The side panel holds the navigator, the bin, the scratchpad and your statistics." },
    { u"Writing Sprints", u"Set a timer and write without stopping until it runs out." },
};

} // namespace

QString GettingStartedPages::title(int index)
{
    if (index < 0 || index >= GettingStartedModel::pageCount)
        return QString();
    return QString::fromUtf16(pages[index].title);
}

QWidget* GettingStartedPages::build(int index, QWidget* page)
{
    if (!page || index < 0 || index >= GettingStartedModel::pageCount)
        return nullptr;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 28, 32, 20);
    auto* heading = new QLabel(title(index));
    QFont font = heading->font();
    font.setPixelSize(26);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    auto* text = new QLabel(QString::fromUtf16(pages[index].text));
    text->setWordWrap(true);
    QFont textFont = text->font();
    textFont.setPixelSize(15);
    text->setFont(textFont);
    layout->addWidget(text);
    QWidget* container = nullptr;
    // value() gives an empty string when the index has no entry. A page without a clip then gets
    // stretch instead of a container, which keeps its text at the top.
    if (!GettingStartedModel::clipNames().value(index).isEmpty()) {
        container = new QWidget;
        container->setObjectName(QStringLiteral("videoContainer"));
        container->setMinimumSize(480, 300);
        container->setAutoFillBackground(true);
        QPalette palette = container->palette();
        palette.setColor(QPalette::Window, QColor(20, 22, 28));
        container->setPalette(palette);
        // The layout makes the page the container's parent, so deleting the page deletes the
        // container too.
        layout->addWidget(container, 1);
    } else {
        layout->addStretch(1);
    }
    return container;
}

} // namespace tw
