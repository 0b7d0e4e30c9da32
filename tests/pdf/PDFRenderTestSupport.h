#pragma once

#include "Parsers/ParsedDocument.h"
#include "pagination/Paginator.h"
#include "pagination/PaginatorPresenters.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/PDFPrintablePage.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <memory>
#include <optional>

using namespace tw;

// Shared by the PDF rendering and build tests: paginators whose printed pages are made by hand,
// and the independent PDF tools (qpdf, pdfinfo, pdftotext) that check the files.
namespace PDFRenderTestSupport {

// Hands a pagination run fixed printed pages instead of presenting its layout.
class FixedPresenters : public PaginatorPresenters {
public:
    FixedPresenters(QList<PDFPrintablePagePtr> titlePages, QList<PDFPrintablePagePtr> bodyPages)
        : m_titlePages(std::move(titlePages))
        , m_bodyPages(std::move(bodyPages))
    {
    }
    QList<PDFPrintablePagePtr> printedTitlePages(const Paginator&) override { return m_titlePages; }
    QList<PDFPrintablePagePtr> printedBodyPages(const Paginator&) override { return m_bodyPages; }

private:
    QList<PDFPrintablePagePtr> m_titlePages;
    QList<PDFPrintablePagePtr> m_bodyPages;
};

// A finished pagination run of empty text whose printed pages are `pages`, on paper `size`.
inline std::shared_ptr<Paginator> paginatorWithPages(
    const QList<PDFPrintablePagePtr>& pages, const QSizeF& size = QSizeF(612, 792))
{
    auto parsed = std::make_shared<ParsedDocument>();
    parsed->parse(AttributedString(QString()));
    auto paginator = std::make_shared<Paginator>(parsed);
    auto metrics = std::make_shared<PageMetrics>();
    metrics->pageSize = size;
    paginator->setPageMetrics(metrics);
    paginator->setPresenters(std::make_shared<FixedPresenters>(QList<PDFPrintablePagePtr>(), pages));
    paginator->paginate();
    return paginator;
}

inline bool hasTool(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

struct ToolResult {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

inline ToolResult runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return ToolResult { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput(), process.readAllStandardError() };
}

// A word as pdftotext -bbox reports it: points, y downwards from its page's top.
struct PrintedWord {
    QString text;
    QRectF box;
};

// The printed words of a PDF, each page's in a list of its own.
inline QList<QList<PrintedWord>> printedWordsOfPages(const QString& pdf)
{
    const QByteArray html
        = runTool(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") }).output;
    QList<QList<PrintedWord>> pages;
    QXmlStreamReader reader(html);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"page") {
            pages.append(QList<PrintedWord>());
            continue;
        }
        if (reader.name() != u"word" || pages.isEmpty())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QPointF topLeft(attributes.value(QStringLiteral("xMin")).toDouble(),
            attributes.value(QStringLiteral("yMin")).toDouble());
        const QPointF bottomRight(attributes.value(QStringLiteral("xMax")).toDouble(),
            attributes.value(QStringLiteral("yMax")).toDouble());
        pages.last().append(PrintedWord { reader.readElementText(), QRectF(topLeft, bottomRight) });
    }
    return pages;
}

inline QString writeTemporary(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    return path;
}

// The objects of a PDF as qpdf describes them (qpdf --json, version 2): "trailer" and
// "obj:N G R" keys, each with its "value".
class QpdfObjects {
public:
    explicit QpdfObjects(const QString& path)
    {
        const ToolResult result = runTool(
            QStringLiteral("qpdf"), { QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), path });
        const QJsonObject root = QJsonDocument::fromJson(result.output).object();
        const QJsonArray parts = root.value(QStringLiteral("qpdf")).toArray();
        if (parts.size() > 1)
            m_objects = parts.at(1).toObject();
    }

    bool isValid() const { return !m_objects.isEmpty(); }

    // The value of an object; an indirect reference ("5 0 R") is followed.
    QJsonValue resolve(const QJsonValue& value) const
    {
        if (value.isString() && value.toString().endsWith(QStringLiteral(" R")))
            return m_objects.value(QStringLiteral("obj:") + value.toString())
                .toObject()
                .value(QStringLiteral("value"));
        return value;
    }
    QJsonObject trailer() const
    {
        return m_objects.value(QStringLiteral("trailer"))
            .toObject()
            .value(QStringLiteral("value"))
            .toObject();
    }
    QJsonObject dictionary(const QJsonValue& value) const { return resolve(value).toObject(); }

    // The page dictionaries, in page order.
    QList<QJsonObject> pages() const
    {
        QList<QJsonObject> result;
        collectPages(
            dictionary(dictionary(trailer().value(QStringLiteral("/Root"))).value(QStringLiteral("/Pages"))),
            result);
        return result;
    }

private:
    void collectPages(const QJsonObject& node, QList<QJsonObject>& result) const
    {
        if (node.value(QStringLiteral("/Type")).toString() == u"/Page") {
            result.append(node);
            return;
        }
        for (const QJsonValue& kid : node.value(QStringLiteral("/Kids")).toArray())
            collectPages(dictionary(kid), result);
    }

    QJsonObject m_objects;
};

} // namespace PDFRenderTestSupport
