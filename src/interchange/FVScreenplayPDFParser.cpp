#include "interchange/FVScreenplayPDFParser.h"

#include "interchange/ScreenplayPDFClassifier.h"
#include "interchange/ScreenplayPDFExtractor.h"
#include "interchange/ScreenplayPDFFountainText.h"
#include "interchange/ScreenplayPDFLineLayout.h"
#include "interchange/ScreenplayPDFTitlePage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tw {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FVScreenplayPDFParser", text);
}

} // namespace

QString FVScreenplayPDFParser::errorDomain()
{
    return QStringLiteral("com.fernvaleworks.Tarnwick.pdfimport");
}

FVScreenplayPDFParser::FVScreenplayPDFParser(const QString& path)
    : m_path(path)
{
}

FVScreenplayPDFParser FVScreenplayPDFParser::fromData(const QByteArray& data)
{
    FVScreenplayPDFParser parser;
    parser.m_data = data;
    parser.m_fromData = true;
    return parser;
}

void FVScreenplayPDFParser::setIgnorePageBreaks(bool ignore)
{
    if (ignore != m_ignorePageBreaks)
        m_parsed = false;
    m_ignorePageBreaks = ignore;
}

QString FVScreenplayPDFParser::text()
{
    if (!m_parsed)
        parse();
    return m_text;
}

const Error& FVScreenplayPDFParser::error()
{
    if (!m_parsed)
        parse();
    return m_error;
}

void FVScreenplayPDFParser::parse()
{
    m_parsed = true;
    m_text.clear();
    m_error = Error();

    QByteArray data = m_data;
    const QString name = m_fromData ? tr("The PDF") : tr("The file “%1”").arg(QFileInfo(m_path).fileName());
    if (!m_fromData) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = Error(errorDomain(), CannotRead, tr("%1 could not be opened.").arg(name));
            return;
        }
        if (file.size() > MaximumFileSize) {
            m_error = Error(errorDomain(), TooLarge, tr("%1 is too large to import.").arg(name));
            return;
        }
        data = file.readAll();
    } else if (data.size() > MaximumFileSize) {
        m_error = Error(errorDomain(), TooLarge, tr("%1 is too large to import.").arg(name));
        return;
    }

    QList<ScreenplayPDFPageWords> words;
    switch (ScreenplayPDFExtractor::extract(data, words)) {
    case ScreenplayPDFExtractor::Result::ok:
        break;
    case ScreenplayPDFExtractor::Result::notAPDF:
        m_error = Error(errorDomain(), NotAPDF,
            data.startsWith("%PDF-") || data.left(1024).contains("%PDF-")
                ? tr("%1 is damaged or not a PDF document.").arg(name)
                : tr("%1 is not a PDF document.").arg(name));
        return;
    case ScreenplayPDFExtractor::Result::encrypted:
        m_error = Error(errorDomain(), Encrypted, tr("%1 is protected by a password.").arg(name));
        return;
    }

    QList<ScreenplayPDFPage> pages;
    bool hasText = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        hasText = hasText || !words.at(i).words.isEmpty();
        pages.append(ScreenplayPDFLineLayout::pageOfWords(words.at(i), int(i)));
    }
    if (!hasText) {
        m_error = Error(errorDomain(), NoText,
            words.isEmpty() ? tr("%1 has no pages.").arg(name)
                            : tr("%1 contains no text to import.").arg(name));
        return;
    }

    // The title page is set aside first, so that its blocks measure no column of the script.
    const bool titlePage
        = !pages.isEmpty() && ScreenplayPDFTitlePage::isTitlePage(pages.first(), pages.size() - 1);
    const qsizetype firstBody = titlePage ? 1 : 0;
    const ScreenplayPDFColumns columns = ScreenplayPDFLineLayout::layOut(pages, firstBody);
    const QList<ScreenplayPDFElement> elements = ScreenplayPDFClassifier(pages, columns).run(firstBody);
    m_text = (titlePage ? ScreenplayPDFTitlePage::fountain(ScreenplayPDFTitlePage::entries(pages.first()))
                        : QString())
        + ScreenplayPDFFountainText::write(elements, m_ignorePageBreaks);
    if (m_text.isEmpty())
        m_error = Error(errorDomain(), NoText, tr("%1 contains no text to import.").arg(name));
}

} // namespace tw
