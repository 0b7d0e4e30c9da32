/*
 * Assembles a .docx package in memory and writes it out as one zip archive. Control runs from
 * write through packageData to packageParts, which gathers the body text from documentWrapper, the
 * generator note from metaFileWrapper and the constant parts from fixedPart. The parts refer to
 * one another by path, so the strings in the XML constants, in fixedPart and in packageParts have
 * to agree. The footnote setting is read while the parts are gathered and must be set before then.
 */
#include "interchange/DOCXWriter.h"

#include "interchange/DOCXDocumentWriter.h"
#include "interchange/XMLDocument.h"

namespace tw {

namespace {

// The fixed parts. Each is one line of UTF-8 without a byte-order mark; namespaces and
// relationship types are the published Office Open XML identifiers.
constexpr char ContentTypesXML[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"rels\""
      " ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/><Override"
      " PartName=\"/word/document.xml\""
      " ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "<Override PartName=\"/word/numbering.xml\""
      " ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
      "<Override PartName=\"/word/styles.xml\""
      " ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
      "<Override PartName=\"/word/stylesWithEffects.xml\""
      " ContentType=\"application/vnd.ms-word.stylesWithEffects+xml\"/><Override"
      " PartName=\"/word/settings.xml\""
      " ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
      "<Override PartName=\"/word/webSettings.xml\""
      " ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.webSettings+xml\"/>"
      "<Override PartName=\"/word/fontTable.xml\""
      " ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml\"/>"
      "<Override PartName=\"/word/theme/theme1.xml\""
      " ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/><Override"
      " PartName=\"/docProps/core.xml\""
      " ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/><Override"
      " PartName=\"/docProps/app.xml\""
      " ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
      "</Types>";

// The entry point of the package: a reader opens _rels/.rels first and follows the officeDocument
// relationship to the main text. Targets here are relative to the package root, so
// "word/document.xml" must stay equal to DocumentPath. The ids need only be unique within this
// part; their order has no meaning.
constexpr char PackageRelationshipsXML[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId3\""
      " Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\""
      " Target=\"docProps/core.xml\"/><Relationship Id=\"rId4\""
      " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\""
      " Target=\"docProps/app.xml\"/><Relationship Id=\"rId1\""
      " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\""
      " Target=\"word/document.xml\"/><Relationship Id=\"rId2\""
      " Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail\""
      " Target=\"docProps/thumbnail.jpeg\"/></Relationships>";

// Relationships of word/document.xml, with targets relative to the word folder. "theme/theme1.xml"
// therefore means word/theme/theme1.xml, and "../docProps/meta.xml" goes up one level to
// docProps/meta.xml. Moving either part means changing its target here as well as its path in
// packageParts. The document text itself never uses these ids.
constexpr char DocumentRelationshipsXML[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\""
      " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml\""
      " Target=\"../docProps/meta.xml\"/><Relationship Id=\"rId2\""
      " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\""
      " Target=\"theme/theme1.xml\"/></Relationships>";

// A root element without children, which the format accepts because its properties are optional.
// The creator name and version number go into meta.xml instead.
constexpr char AppPropertiesXML[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Properties"
      " xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\""
      " xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"/>";

// Also without any property: no author, title or date is recorded here, so exports of the same
// document do not differ in this part.
constexpr char CorePropertiesXML[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><cp:coreProperties"
      " xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
      " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\""
      " xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"></cp:coreProperties>";

// Colours, fonts and effect formats under one theme element. The format requires at least three
// entries in each of the fill, line, effect and background fill lists, and each list here has
// exactly three, so none can be removed. The colour phClr is a placeholder that takes the colour
// of whatever uses the format. The paragraphs from DOCXDocumentWriter name no theme colour or
// font.
constexpr char ThemeXML[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a:theme"
      " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Default Theme\">"
      "<a:themeElements><a:clrScheme name=\"Default\"><a:dk1>"
      "<a:sysClr lastClr=\"000000\" val=\"windowText\"/></a:dk1><a:lt1>"
      "<a:sysClr lastClr=\"FFFFFF\" val=\"window\"/></a:lt1><a:dk2><a:srgbClr val=\"1F497D\"/>"
      "</a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2><a:accent1><a:srgbClr val=\"4F81BD\"/>"
      "</a:accent1><a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2><a:accent3>"
      "<a:srgbClr val=\"9BBB59\"/></a:accent3><a:accent4><a:srgbClr val=\"8064A2\"/></a:accent4>"
      "<a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5><a:accent6><a:srgbClr val=\"F79646\"/>"
      "</a:accent6><a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink><a:folHlink>"
      "<a:srgbClr val=\"800080\"/></a:folHlink></a:clrScheme><a:fontScheme name=\"Default\">"
      "<a:majorFont><a:latin typeface=\"Times New Roman\"/><a:ea typeface=\"\"/>"
      "<a:cs typeface=\"\"/></a:majorFont><a:minorFont><a:latin typeface=\"Times New Roman\"/>"
      "<a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont></a:fontScheme>"
      "<a:fmtScheme name=\"Default\"><a:fillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/>"
      "</a:solidFill><a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\">"
      "<a:schemeClr val=\"phClr\"><a:tint val=\"50000\"/><a:satMod val=\"300000\"/></a:schemeClr>"
      "</a:gs><a:gs pos=\"35000\"><a:schemeClr val=\"phClr\"><a:tint val=\"37000\"/>"
      "<a:satMod val=\"300000\"/></a:schemeClr></a:gs><a:gs pos=\"100000\">"
      "<a:schemeClr val=\"phClr\"><a:tint val=\"15000\"/><a:satMod val=\"350000\"/></a:schemeClr>"
      "</a:gs></a:gsLst><a:lin ang=\"16200000\" scaled=\"1\"/></a:gradFill>"
      "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"phClr\">"
      "<a:shade val=\"51000\"/><a:satMod val=\"130000\"/></a:schemeClr></a:gs><a:gs pos=\"80000\">"
      "<a:schemeClr val=\"phClr\"><a:shade val=\"93000\"/><a:satMod val=\"130000\"/></a:schemeClr>"
      "</a:gs><a:gs pos=\"100000\"><a:schemeClr val=\"phClr\"><a:shade val=\"94000\"/>"
      "<a:satMod val=\"135000\"/></a:schemeClr></a:gs></a:gsLst>"
      "<a:lin ang=\"16200000\" scaled=\"0\"/></a:gradFill></a:fillStyleLst><a:lnStyleLst>"
      "<a:ln algn=\"ctr\" cap=\"flat\" cmpd=\"sng\" w=\"9525\"><a:solidFill>"
      "<a:schemeClr val=\"phClr\"><a:shade val=\"95000\"/><a:satMod val=\"105000\"/></a:schemeClr>"
      "</a:solidFill><a:prstDash val=\"solid\"/></a:ln>"
      "<a:ln algn=\"ctr\" cap=\"flat\" cmpd=\"sng\" w=\"25400\"><a:solidFill>"
      "<a:schemeClr val=\"phClr\"/></a:solidFill><a:prstDash val=\"solid\"/></a:ln>"
      "<a:ln algn=\"ctr\" cap=\"flat\" cmpd=\"sng\" w=\"38100\"><a:solidFill>"
      "<a:schemeClr val=\"phClr\"/></a:solidFill><a:prstDash val=\"solid\"/></a:ln></a:lnStyleLst>"
      "<a:effectStyleLst><a:effectStyle><a:effectLst>"
      "<a:outerShdw blurRad=\"40000\" dir=\"5400000\" dist=\"20000\" rotWithShape=\"0\">"
      "<a:srgbClr val=\"000000\"><a:alpha val=\"38000\"/></a:srgbClr></a:outerShdw></a:effectLst>"
      "</a:effectStyle><a:effectStyle><a:effectLst>"
      "<a:outerShdw blurRad=\"40000\" dir=\"5400000\" dist=\"23000\" rotWithShape=\"0\">"
      "<a:srgbClr val=\"000000\"><a:alpha val=\"35000\"/></a:srgbClr></a:outerShdw></a:effectLst>"
      "</a:effectStyle><a:effectStyle><a:effectLst>"
      "<a:outerShdw blurRad=\"40000\" dir=\"5400000\" dist=\"23000\" rotWithShape=\"0\">"
      "<a:srgbClr val=\"000000\"><a:alpha val=\"35000\"/></a:srgbClr></a:outerShdw></a:effectLst>"
      "<a:scene3d><a:camera prst=\"orthographicFront\"><a:rot lat=\"0\" lon=\"0\" rev=\"0\"/>"
      "</a:camera><a:lightRig dir=\"t\" rig=\"threePt\">"
      "<a:rot lat=\"0\" lon=\"0\" rev=\"1200000\"/></a:lightRig></a:scene3d><a:sp3d>"
      "<a:bevelT h=\"25400\" w=\"63500\"/></a:sp3d></a:effectStyle></a:effectStyleLst>"
      "<a:bgFillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
      "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"phClr\">"
      "<a:tint val=\"40000\"/><a:satMod val=\"350000\"/></a:schemeClr></a:gs><a:gs pos=\"40000\">"
      "<a:schemeClr val=\"phClr\"><a:tint val=\"45000\"/><a:shade val=\"99000\"/>"
      "<a:satMod val=\"350000\"/></a:schemeClr></a:gs><a:gs pos=\"100000\">"
      "<a:schemeClr val=\"phClr\"><a:shade val=\"20000\"/><a:satMod val=\"255000\"/></a:schemeClr>"
      "</a:gs></a:gsLst><a:path path=\"circle\">"
      "<a:fillToRect b=\"180000\" l=\"50000\" r=\"50000\" t=\"-80000\"/></a:path></a:gradFill>"
      "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"phClr\">"
      "<a:tint val=\"80000\"/><a:satMod val=\"300000\"/></a:schemeClr></a:gs><a:gs pos=\"100000\">"
      "<a:schemeClr val=\"phClr\"><a:shade val=\"30000\"/><a:satMod val=\"200000\"/></a:schemeClr>"
      "</a:gs></a:gsLst><a:path path=\"circle\">"
      "<a:fillToRect b=\"50000\" l=\"50000\" r=\"50000\" t=\"50000\"/></a:path></a:gradFill>"
      "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/>"
      "</a:theme>";

// Must match the officeDocument target in PackageRelationshipsXML and, with a leading slash added,
// the Override for the main document in ContentTypesXML. If they differ, a reader cannot find the
// text or does not know its type.
const QString DocumentPath = QStringLiteral("word/document.xml");
// Has no Override in ContentTypesXML, so its type comes from the Default entry for the extension
// xml, which is application/xml. Another extension would need an entry of its own there.
const QString MetaPath = QStringLiteral("docProps/meta.xml");

} // namespace

// Shares ownership of the parsed document, which therefore lives at least as long as the writer. A
// null pointer is accepted; packageParts then exports an empty document.
DOCXWriter::DOCXWriter(
    QString creatorName, int versionNumber, std::shared_ptr<const ParsedDocument> parsedDocument)
    : m_creatorName(std::move(creatorName))
    , m_versionNumber(versionNumber)
    , m_parsedDocument(std::move(parsedDocument))
{
}

QString DOCXWriter::metaNamespace()
{
    return QStringLiteral("urn:tarnwick:docx:meta");
}

// Compares the whole path exactly, with case and without a leading slash: "docProps/app.xml" finds
// its part, while "/docProps/app.xml" gives an empty array. packageParts does not check for an
// empty result, so a path added to its list also needs a branch here, or the archive gets an empty
// entry.
QByteArray DOCXWriter::fixedPart(const QString& packagePath)
{
    // The array is built from a null-terminated string, so its size is the text without the
    // terminator.
    if (packagePath == u"[Content_Types].xml")
        return QByteArray(ContentTypesXML);
    if (packagePath == u"_rels/.rels")
        return QByteArray(PackageRelationshipsXML);
    if (packagePath == u"word/_rels/document.xml.rels")
        return QByteArray(DocumentRelationshipsXML);
    if (packagePath == u"word/theme/theme1.xml")
        return QByteArray(ThemeXML);
    if (packagePath == u"docProps/app.xml")
        return QByteArray(AppPropertiesXML);
    if (packagePath == u"docProps/core.xml")
        return QByteArray(CorePropertiesXML);
    return QByteArray();
}

FileWrapper DOCXWriter::documentWrapper(const ParsedDocument& parsedDocument, bool withFootnotes)
{
    DOCXDocumentWriter writer;
    // Both conditions are needed: the caller must want notes, and the document must have them
    // before they are dereferenced. In the other cases the overload without notes is used, and
    // references such as [^1] stay in the text with no note paragraphs after them.
    if (withFootnotes && parsedDocument.footnotes)
        writer.addElements(parsedDocument.elements, *parsedDocument.footnotes);
    else
        writer.addElements(parsedDocument.elements);
    return FileWrapper::regularFile(writer.xmlData(), QStringLiteral("document.xml"));
}

// Builds the small XML file that names the program behind the export. A creator name of "Editor"
// and version number 12 give the generator text "Editor/12".
FileWrapper DOCXWriter::metaFileWrapper() const
{
    XMLNodePtr meta = XMLNode::element(QStringLiteral("meta"));
    // Set as the default namespace on the root, so the generator element below it belongs to the
    // same namespace without a prefix.
    meta->setAttribute(QStringLiteral("xmlns"), metaNamespace());
    meta->addElement(QStringLiteral("generator"))
        ->addText(m_creatorName + u'/' + QString::number(m_versionNumber));
    XMLDocument document(meta);
    // Matches the standalone="yes" in the declarations of the fixed parts; document.xml is set the
    // other way by its own writer.
    document.setStandalone(true);
    return FileWrapper::regularFile(
        document.xmlData(XMLDocument::Format::Compact), QStringLiteral("meta.xml"));
}

// Collects the parts in a fixed order: the text, five constant parts from the loop, the generator
// note and the theme, which makes 1 + 5 + 1 + 1 = 8 entries. The list is rebuilt on every call.
QList<ZipArchiveWriter::Entry> DOCXWriter::packageParts() const
{
    // Stands in for a null document, so the package still gets a document.xml, with a body that
    // holds no paragraphs. It is declared before the reference because it has to outlive it; both
    // branches are const objects of the same type, so nothing is copied.
    const ParsedDocument empty;
    const ParsedDocument& document = m_parsedDocument ? *m_parsedDocument : empty;
    QList<ZipArchiveWriter::Entry> parts;
    // Only the bytes are taken from the wrapper; the entry's place in the archive comes from
    // DocumentPath, not from the wrapper's preferred name. The same holds for meta.xml below.
    parts.append({ DocumentPath, documentWrapper(document, m_writesFootnotes).regularFileContents() });
    for (const QString& path : { QStringLiteral("_rels/.rels"), QStringLiteral("[Content_Types].xml"),
             QStringLiteral("word/_rels/document.xml.rels"), QStringLiteral("docProps/app.xml"),
             QStringLiteral("docProps/core.xml") })
        parts.append({ path, fixedPart(path) });
    parts.append({ MetaPath, metaFileWrapper().regularFileContents() });
    // Kept out of the loop because it follows meta.xml, whose bytes are generated and do not come
    // from fixedPart.
    parts.append(
        { QStringLiteral("word/theme/theme1.xml"), fixedPart(QStringLiteral("word/theme/theme1.xml")) });
    return parts;
}

// Keeps no result between calls: each one builds and zips all parts again, so a change to the
// footnote setting takes effect at the next call.
std::optional<QByteArray> DOCXWriter::packageData(Error* error) const
{
    return ZipArchiveWriter::archiveData(packageParts(), error);
}

// Builds the whole archive before touching the destination. If zipping fails, the error is
// returned and a file already at the path stays as it was.
Error DOCXWriter::write(const QString& path) const
{
    Error error;
    const std::optional<QByteArray> data = packageData(&error);
    if (!data)
        return error;
    // The archive is written as a single regular file, and the outcome of that write is the return
    // value, so disk errors reach the caller the same way as zip errors.
    return FileWrapper::regularFile(*data).write(path);
}

} // namespace tw
