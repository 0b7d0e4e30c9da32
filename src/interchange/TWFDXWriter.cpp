/*
 * Turns a parsed screenplay into the XML tree of a script document and serialises it.
 * constructDocument() makes the root, stores the document and then fills the root through shared
 * pointers; fdxData() calls it when no tree exists yet. Each body element goes from a type lookup
 * to a childless paragraph, then its characters are cut into emphasis runs and those into text and
 * notes, which become the paragraph's children. A page break is not written itself but travels in
 * a local flag to the next paragraph. The title page is laid out by counting paragraphs, so adding
 * or removing one shifts what follows.
 */
#include "interchange/TWFDXWriter.h"

#include "Parsers/Screenplay.h"

namespace tw {

namespace {

const QString ParagraphName = QStringLiteral("Paragraph");
const QString TextName = QStringLiteral("Text");
const QString StyleName = QStringLiteral("Style");
const QString TypeName = QStringLiteral("Type");

// The parts are joined in a fixed order, so bold with underline gives "Bold+Underline". With no
// flag set the result is empty, which textRun() takes to mean no Style attribute.
QString styleFor(bool bold, bool italic, bool underline)
{
    QStringList parts;
    if (bold)
        parts.append(QStringLiteral("Bold"));
    if (italic)
        parts.append(QStringLiteral("Italic"));
    if (underline)
        parts.append(QStringLiteral("Underline"));
    return parts.join(u'+');
}

XMLNodePtr textRun(const QString& characters, const QString& style)
{
    XMLNodePtr run = XMLNode::element(TextName);
    if (!style.isEmpty())
        run->setAttribute(StyleName, style);
    // The text node is added even for empty characters, so the run has a child and writeNode()
    // gives it a start and an end tag.
    run->addText(characters);
    return run;
}

XMLNodePtr scriptNote(const QString& noteText)
{
    // The text sits three levels deep, as ScriptNote, Paragraph, Text, and the empty style keeps
    // the note plain even when it was cut from a bold run.
    XMLNodePtr note = XMLNode::element(QStringLiteral("ScriptNote"));
    note->addElement(ParagraphName)->addChild(textRun(noteText, QString()));
    return note;
}

// The plain characters the screenplay shows for an element (mark-up such as a forcing "."
// or "!" already removed by the parser; emphasis and note brackets still in place).
QString charactersOf(const Element& element)
{
    return element.attributedString ? element.attributedString->string() : element.text;
}

} // namespace

TWFDXWriter::TWFDXWriter(std::shared_ptr<const ParsedDocument> screenplay)
    : m_screenplay(std::move(screenplay))
{
}

void TWFDXWriter::constructDocument()
{
    XMLNodePtr root = XMLNode::element(QStringLiteral("FinalDraft"));
    root->setAttribute(QStringLiteral("DocumentType"), QStringLiteral("Script"));
    root->setAttribute(QStringLiteral("Template"), QStringLiteral("No"));
    root->setAttribute(QStringLiteral("Version"), QStringLiteral("2"));
    XMLDocument document(root);
    document.setStandalone(false);
    // The stored copy shares the root pointer with the local one, so the children added below also
    // appear in m_xmlDocument.
    m_xmlDocument = document;

    // Children are written in the order they are added, so these four calls fix the order of the
    // sections under the root.
    addBody(root);
    addTitlePage(root);
    addHeaderAndFooter(root);
    addWindowState(root);
}

QByteArray TWFDXWriter::fdxData()
{
    // A tree that is already built is serialised as it stands; only constructDocument() starts a
    // new one.
    if (!m_xmlDocument)
        constructDocument();
    return m_xmlDocument->xmlData(XMLDocument::Format::PrettyPrint);
}

QByteArray TWFDXWriter::fdxDataForFountainText(const QString& text, const QUrl& parentFileURL)
{
    // The writer shares ownership of this screenplay, which therefore lives as long as the tree is
    // being built from it.
    auto screenplay = std::make_shared<Screenplay>(AttributedString(text), parentFileURL);
    TWFDXWriter writer(screenplay);
    writer.constructDocument();
    return writer.fdxData();
}

std::optional<QString> TWFDXWriter::paragraphTypeForElementType(ElementType type)
{
    // There are three outcomes: a named type, nullopt for kinds that addBody() leaves out, and an
    // empty string for the long group that only breaks. Without a default label a compiler can
    // warn when a new element kind is not listed here.
    switch (type) {
    case ElementType::action:
    case ElementType::centered:
        return QStringLiteral("Action");
    case ElementType::sceneHeader:
        return QStringLiteral("Scene Heading");
    case ElementType::transition:
        return QStringLiteral("Transition");
    case ElementType::characterCue:
    case ElementType::dualDialogueCharacterCue:
        // Both cue kinds give the same type, so nothing in the paragraph tells a dual-dialogue cue
        // from an ordinary one.
        return QStringLiteral("Character");
    case ElementType::dialogue:
    case ElementType::lyric:
        return QStringLiteral("Dialogue");
    case ElementType::parenthetical:
        return QStringLiteral("Parenthetical");
    case ElementType::sectionHeader:
    case ElementType::synopsis:
    case ElementType::paragraphBreak:
    case ElementType::lineBreak:
    case ElementType::pageBreak:
        return std::nullopt;
    case ElementType::boneyard:
    case ElementType::html:
    case ElementType::blockquote:
    case ElementType::orderedListItem:
    case ElementType::unorderedListItem:
    case ElementType::horizontalRule:
    case ElementType::inlineImage:
    case ElementType::codeBlock:
    case ElementType::tableRow:
    case ElementType::directive:
    case ElementType::termList:
    case ElementType::forcedRight:
    case ElementType::toc:
    case ElementType::note:
    case ElementType::endNote:
    case ElementType::pdf:
        break;
    }
    // An empty string is still a value, unlike nullopt, so addBody() writes these elements, with
    // an empty Type attribute.
    return QString();
}

void TWFDXWriter::addBody(const XMLNodePtr& root) const
{
    XMLNodePtr content = XMLNode::element(QStringLiteral("Content"));
    // Stays set until a paragraph is actually written. Skipped kinds such as a synopsis do not use
    // it up, several breaks in a row count as one, and a break after the last paragraph leaves no
    // trace.
    bool pageBreakPending = false;
    if (m_screenplay) {
        for (const ElementPtr& element : m_screenplay->elements) {
            if (!element)
                continue;
            // This test has to come before the type lookup, which gives nullopt for a page break
            // too; in the other order the break would be skipped without setting the flag.
            if (element->type == ElementType::pageBreak) {
                pageBreakPending = true;
                continue;
            }
            if (!paragraphTypeForElementType(element->type))
                continue;
            XMLNodePtr paragraph = createParagraphElementForElement(*element, pageBreakPending);
            // The list can be empty, for instance for an element without characters. The paragraph
            // is then written without children and still takes the pending page break.
            for (const XMLNodePtr& node : textNodesForElement(*element))
                paragraph->addChild(node);
            content->addChild(paragraph);
            pageBreakPending = false;
        }
    }
    root->addChild(content);
}

XMLNodePtr TWFDXWriter::createParagraphElementForElement(const Element& element, bool startsNewPage)
{
    XMLNodePtr paragraph = XMLNode::element(ParagraphName);
    if (startsNewPage)
        paragraph->setAttribute(QStringLiteral("StartsNewPage"), QStringLiteral("Yes"));
    // addBody() has already filtered out the nullopt kinds; for a direct caller they end up with
    // an empty Type.
    paragraph->setAttribute(TypeName, paragraphTypeForElementType(element.type).value_or(QString()));
    return paragraph;
}

QList<XMLNodePtr> TWFDXWriter::textNodesForElement(const Element& element)
{
    const QString characters = charactersOf(element);
    const qsizetype length = characters.size();
    QList<XMLNodePtr> runs;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    qsizetype position = 0;
    // Each pass emits the plain characters up to the next marker in the current style, then lets
    // the marker toggle that style. "a **b** c" gives "a " plain, "b" in Bold from position 4, and
    // " c" plain from position 7. A marker that is never closed keeps its style on to the end of
    // the element, since the flags start afresh with each call.
    while (position < length) {
        qsizetype next = position;
        while (next < length && characters.at(next) != u'*' && characters.at(next) != u'_')
            ++next;
        if (next > position)
            runs.append(
                textRun(characters.mid(position, next - position), styleFor(bold, italic, underline)));
        position = next;
        if (position >= length)
            break;

        // Longer markers are tested first. If "*" came before "**", the two stars would switch
        // italic on and off again and bold would never be set.
        const QStringView rest = QStringView(characters).mid(position);
        if (rest.startsWith(u"***")) {
            italic = !italic;
            bold = !bold;
            position += 3;
        } else if (rest.startsWith(u"**")) {
            bold = !bold;
            position += 2;
        } else if (rest.startsWith(u'*')) {
            italic = !italic;
            position += 1;
        } else {
            // The scan above stops only at a star or an underscore, so what is left here is an
            // underscore.
            underline = !underline;
            position += 1;
        }
    }
    // Notes are split after styling, so the text on either side of a note can keep the style of
    // the run it came from.
    return splitTextNodesOnNotes(runs);
}

QList<XMLNodePtr> TWFDXWriter::splitTextNodesOnNotes(const QList<XMLNodePtr>& textNodes)
{
    static const QString open = QStringLiteral("[[");
    static const QString close = QStringLiteral("]]");

    QList<XMLNodePtr> result;
    for (const XMLNodePtr& node : textNodes) {
        const QString text = node->stringValue();
        // A run without both brackets is passed on as the same node, not a copy. A run with them
        // in the wrong order, such as "]] a [[", gets past this test and comes out of the loop as
        // the two text runs "]] a " and "[[".
        if (!text.contains(open) || !text.contains(close)) {
            result.append(node);
            continue;
        }
        // Null when the run has no Style, in which case textRun() leaves the attribute off the new
        // pieces as well.
        const QString style = node->attribute(StyleName);
        qsizetype position = 0;
        // For "a [[b]] c" the first pass finds the bracket at 2, emits "a ", reads the note "b"
        // between 4 and 5 and moves on to 7. The second pass finds no further bracket, takes the
        // end of the text as noteStart, emits " c" and stops.
        while (position < text.size()) {
            qsizetype noteStart = text.indexOf(open, position);
            if (noteStart < 0)
                noteStart = text.size();
            if (noteStart > position)
                result.append(textRun(text.mid(position, noteStart - position), style));
            position = noteStart;
            if (position >= text.size())
                break;

            const qsizetype noteTextStart = position + open.size();
            const qsizetype noteEnd = text.indexOf(close, noteTextStart);
            if (noteEnd < 0) {
                // An opening bracket that is never closed is ordinary text; dropping it would
                // lose what the writer typed after it.
                result.append(textRun(text.mid(position), style));
                break;
            }
            const QString noteText = text.mid(noteTextStart, noteEnd - noteTextStart);
            // An empty "[[]]" disappears from the output, leaving neither a note nor a text run.
            if (!noteText.isEmpty())
                result.append(scriptNote(noteText));
            position = noteEnd + close.size();
        }
    }
    return result;
}

void TWFDXWriter::addTitlePage(const XMLNodePtr& root) const
{
    XMLNodePtr titlePage = root->addElement(QStringLiteral("TitlePage"));
    XMLNodePtr content = titlePage->addElement(QStringLiteral("Content"));
    const QString center = QStringLiteral("Center");
    auto blankLines = [&](int count) {
        for (int i = 0; i < count; ++i)
            addTextParagraphToParentElement(content, QString(), center);
    };

    blankLines(15);
    insertTitlePageElementWithDefault(QStringLiteral("title"), QStringLiteral("Untitled"), center, content);
    blankLines(3);
    // Only the presence of the key matters, not its content. The credit is written together with
    // an author, so without one a credit on the title page is left out.
    if (m_screenplay && m_screenplay->titlePage.contains(QStringLiteral("author"))) {
        insertTitlePageElementWithDefault(QStringLiteral("credit"), QStringLiteral("by"), center, content);
        blankLines(1);
        insertTitlePageElementWithDefault(QStringLiteral("author"), QString(), center, content);
    } else {
        // Stands in for the credit, the blank line and the author of the other branch, so both add
        // three paragraphs and the rest keeps its place.
        blankLines(3);
    }
    blankLines(4);
    insertTitlePageElementWithDefault(QStringLiteral("source"), QString(), center, content);
    blankLines(15);
    insertTitlePageElementWithDefault(QStringLiteral("contact"), QString(), QStringLiteral("Left"), content);
    blankLines(2);
    insertTitlePageElementWithDefault(
        QStringLiteral("draft date"), QString(), QStringLiteral("Right"), content);
    blankLines(3);
    insertTitlePageElementWithDefault(QStringLiteral("copyright"), QString(), center, content);
}

void TWFDXWriter::addTextParagraphToParentElement(
    const XMLNodePtr& parent, const QString& text, const QString& alignment)
{
    XMLNodePtr paragraph = parent->addElement(ParagraphName);
    paragraph->setAttribute(QStringLiteral("Alignment"), alignment);
    paragraph->addChild(textRun(text, QString()));
}

void TWFDXWriter::insertTitlePageElementWithDefault(
    const QString& key, const QString& defaultValue, const QString& alignment, const XMLNodePtr& parent) const
{
    QString text = defaultValue;
    if (m_screenplay) {
        const auto found = m_screenplay->titlePage.constFind(key);
        // A key that is present but has no lines replaces the default with an empty string.
        // Several lines stay in one paragraph, so a three-line contact still counts as one on the
        // grid.
        if (found != m_screenplay->titlePage.constEnd())
            text = found->join(u'\n');
    }
    addTextParagraphToParentElement(parent, text, alignment);
}

void TWFDXWriter::addHeaderAndFooter(const XMLNodePtr& root)
{
    XMLNodePtr headerAndFooter = root->addElement(QStringLiteral("HeaderAndFooter"));
    headerAndFooter->setAttribute(QStringLiteral("FooterFirstPage"), QStringLiteral("Yes"));
    headerAndFooter->setAttribute(QStringLiteral("FooterVisible"), QStringLiteral("No"));
    headerAndFooter->setAttribute(QStringLiteral("HeaderFirstPage"), QStringLiteral("No"));
    headerAndFooter->setAttribute(QStringLiteral("HeaderVisible"), QStringLiteral("Yes"));
    headerAndFooter->setAttribute(QStringLiteral("StartingPage"), QStringLiteral("1"));

    // These helpers return nodes that belong to no parent yet; the order of the addChild() calls
    // below decides where they appear.
    auto dynamicLabel = [](const QString& type) {
        XMLNodePtr label = XMLNode::element(QStringLiteral("DynamicLabel"));
        label->setAttribute(TypeName, type);
        return label;
    };
    auto tabStop = [](const QString& position, const QString& type) {
        XMLNodePtr stop = XMLNode::element(QStringLiteral("TabStop"));
        stop->setAttribute(QStringLiteral("Position"), position);
        stop->setAttribute(TypeName, type);
        return stop;
    };

    XMLNodePtr headerParagraph
        = headerAndFooter->addElement(QStringLiteral("Header"))->addElement(ParagraphName);
    headerParagraph->addChild(textRun(QStringLiteral(" "), QString()));
    headerParagraph->addChild(dynamicLabel(QStringLiteral("Last Revised")));
    headerParagraph->addChild(textRun(QStringLiteral(" "), QString()));
    headerParagraph->addChild(dynamicLabel(QStringLiteral("Page #")));
    headerParagraph->addChild(textRun(QStringLiteral("."), QString()));
    // Added after the runs and labels, so it is written as the last child of the header paragraph.
    XMLNodePtr tabStops = headerParagraph->addElement(QStringLiteral("TabStops"));
    tabStops->addChild(tabStop(QStringLiteral("4.50"), QStringLiteral("Center")));
    tabStops->addChild(tabStop(QStringLiteral("7.25"), QStringLiteral("Right")));

    XMLNodePtr footerParagraph
        = headerAndFooter->addElement(QStringLiteral("Footer"))->addElement(ParagraphName);
    footerParagraph->addChild(textRun(QStringLiteral(" "), QString()));
}

void TWFDXWriter::addWindowState(const XMLNodePtr& root)
{
    XMLNodePtr windowState = root->addElement(QStringLiteral("WindowState"));
    windowState->setAttribute(QStringLiteral("Height"), QStringLiteral("1028"));
    windowState->setAttribute(QStringLiteral("Left"), QStringLiteral("2"));
    windowState->setAttribute(QStringLiteral("Mode"), QStringLiteral("Normal"));
    windowState->setAttribute(QStringLiteral("Top"), QStringLiteral("46"));
    windowState->setAttribute(QStringLiteral("Width"), QStringLiteral("634"));
}

} // namespace tw
