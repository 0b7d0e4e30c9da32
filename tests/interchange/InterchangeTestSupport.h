#pragma once

#include "Parsers/Element.h"
#include "Parsers/ParsedDocument.h"
#include "interchange/XMLNode.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <memory>
#include <optional>

using namespace tw;

namespace InterchangeTestSupport {

// A parsed document that holds `elements` and nothing else.
inline std::shared_ptr<ParsedDocument> documentWith(const ElementList& elements)
{
    auto document = std::make_shared<ParsedDocument>();
    document->elements = elements;
    return document;
}

// An element of `type` whose range covers all of `text`.
inline ElementPtr element(ElementType type, const QString& text)
{
    return Element::create(type, text, Range(0, text.size()));
}

struct ProcessResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs a program with a bound; `input`, when given, is written to its standard input.
inline ProcessResult run(const QString& program, const QStringList& arguments,
    const QByteArray& input = QByteArray(), int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForStarted(timeoutMs))
        return result;
    if (!input.isNull())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

// True when xmllint finds `data` well-formed; `errors` receives its complaints.
inline bool isWellFormedXML(const QByteArray& data, QByteArray* errors = nullptr)
{
    const ProcessResult result
        = run(QStringLiteral("xmllint"), { QStringLiteral("--noout"), QStringLiteral("-") }, data);
    if (errors)
        *errors = result.errors;
    return result.finished && result.exitCode == 0;
}

// The names of a zip archive's entries (unzip -Z1), in archive order; none for an empty or
// unreadable archive.
inline QStringList zipEntryNames(const QString& path)
{
    const ProcessResult result = run(QStringLiteral("unzip"), { QStringLiteral("-Z1"), path });
    if (result.exitCode != 0)
        return QStringList();
    return QString::fromUtf8(result.output).split(u'\n', Qt::SkipEmptyParts);
}

// The bytes of one archive entry (unzip -p). Square brackets in names are escaped, since
// unzip reads entry names as wildcards.
inline QByteArray zipEntry(const QString& path, QString name)
{
    name.replace(QStringLiteral("["), QStringLiteral("[[]"));
    return run(QStringLiteral("unzip"), { QStringLiteral("-p"), path, name }).output;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QString readFixture(const QString& name)
{
    return QString::fromUtf8(readFile(TestSupport::dataPath(QStringLiteral("interchange/") + name)));
}

// Reads XML into a tree, keeping character data but dropping white space between elements.
// None when the XML is not well-formed.
inline XMLNodePtr readXMLTree(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    XMLNodePtr root;
    QList<XMLNodePtr> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XMLNodePtr node = XMLNode::element(reader.qualifiedName().toString());
            for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
                const QString prefix = declaration.prefix().toString();
                node->setAttribute(
                    prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
                    declaration.namespaceUri().toString());
            }
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                node->setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            if (open.isEmpty())
                root = node;
            else
                open.last()->addChild(node);
            open.append(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty() && !reader.isWhitespace())
                open.last()->addText(reader.text().toString());
            else if (!open.isEmpty() && reader.isWhitespace() && open.last()->name() == u"Text")
                open.last()->addText(reader.text().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return nullptr;
    return root;
}

} // namespace InterchangeTestSupport
