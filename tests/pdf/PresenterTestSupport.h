#pragma once

#include "Parsers/Element.h"
#include "Parsers/ParsedDocument.h"
#include "pagination/Page.h"
#include "pagination/PaginatedElement.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/PDFPrintablePage.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

using namespace tw;

// Builds pagination runs page by page, the way the paginator leaves them when it hands them to
// the presenters, so that presenter tests control every frame and directive.
namespace PresenterTestSupport {

inline bool near(const QRectF& a, const QRectF& b, qreal tolerance = 0.01)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance
        && std::abs(a.width() - b.width()) <= tolerance && std::abs(a.height() - b.height()) <= tolerance;
}

// "(x, y, w, h)" for failure messages.
inline std::string describe(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// A paginator over an empty document (Fountain, so a title page is taken over) whose pages are
// appended by hand. The template defaults to a new default template: Letter, one-inch margins,
// 12-point fonts, line height multiple 1, default header "%p.".
class PageScript {
public:
    explicit PageScript(std::shared_ptr<PageMetrics> metrics = std::make_shared<PageMetrics>(),
        const QMap<QString, QStringList>& titlePage = {})
    {
        auto document = std::make_shared<ParsedDocument>();
        document->type = ParsedDocumentType::fountain;
        document->titlePage = titlePage;
        m_paginator = std::make_unique<Paginator>(document);
        m_paginator->setPageMetrics(std::move(metrics));
    }

    Paginator& paginator() { return *m_paginator; }
    PageMetrics& metrics() { return *m_paginator->pageMetrics(); }

    // Places an element on the open page with its laid-out frame (text-area coordinates).
    PaginatedElementPtr place(const ElementPtr& element, const QRectF& frame,
        const std::optional<AttributedString>& text = std::nullopt)
    {
        const PaginatedElementPtr placed = PaginatedElement::create(element, frame);
        placed->attributedString = text.value_or(AttributedString(element->text));
        m_paginator->currentPage()->elements.append(placed);
        return placed;
    }
    PaginatedElementPtr place(ElementType type, const QString& text, const QRectF& frame)
    {
        return place(Element::create(type, text, Range(0, text.size())), frame);
    }

    // A directive "{{keyword: value}}" (no value when `value` is none) on the open page; header,
    // footer and watermark directives also go to every later page, as the paginator does.
    ElementPtr directive(const QString& keyword, const std::optional<QString>& value)
    {
        const ElementPtr element = Element::create(ElementType::directive, QString(), Range(0, 0));
        element->keyword = keyword;
        element->value = value;
        m_paginator->currentPage()->directives.append(element);
        if (keyword == u"header" || keyword == u"footer" || keyword == u"watermark")
            m_carried.append(element);
        return element;
    }

    // Closes the open page; the next one starts with the carried directives.
    void closePage()
    {
        m_paginator->closeCurrentPage();
        m_paginator->currentPage()->directives = m_carried;
    }
    // Closes the open page as a page of an included PDF.
    void closeIncludedPDFPage(const QString& filePath, int pageIndex)
    {
        m_paginator->currentPage()->pdfPage = PDFPageReference { filePath, pageIndex };
        closePage();
    }

private:
    std::unique_ptr<Paginator> m_paginator;
    ElementList m_carried;
};

// The texts of the page's text items, in order.
inline QStringList texts(const PDFPrintablePage& page)
{
    QStringList result;
    for (const PDFPrintableObjectPtr& object : page.objects) {
        if (object->attributedString)
            result.append(object->attributedString->string());
    }
    return result;
}

// The first text item whose text is `text`; null when none.
inline PDFPrintableObjectPtr findText(const PDFPrintablePage& page, const QString& text)
{
    for (const PDFPrintableObjectPtr& object : page.objects) {
        if (object->attributedString && object->attributedString->string() == text)
            return object;
    }
    return nullptr;
}

inline ParagraphStyle::Alignment alignmentOf(const PDFPrintableObject& object)
{
    if (!object.attributedString || object.attributedString->isEmpty())
        return ParagraphStyle::Alignment::Natural;
    return object.attributedString->attributesAt(0).paragraphStyle().value_or(ParagraphStyle()).alignment();
}

} // namespace PresenterTestSupport
