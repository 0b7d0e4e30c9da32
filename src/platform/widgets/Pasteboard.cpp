/*
 * Gives the system clipboard and a drag's data one typed interface. Readers ask source() for the
 * data on each call; writers hand a change to write(), which edits a drag in place but replaces
 * the clipboard's contents with a changed copy. A list of strings is stored twice, serialized and
 * as plain text, and strings() prefers the serialized form.
 */
#include "platform/widgets/Pasteboard.h"

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QMimeData>

namespace tw {

QString Pasteboard::stringType()
{
    return QStringLiteral("text/plain");
}

QString Pasteboard::rtfType()
{
    return QStringLiteral("text/rtf");
}

QString Pasteboard::urlType()
{
    return QStringLiteral("text/uri-list");
}

QString Pasteboard::stringsType()
{
    return QStringLiteral("application/x-tarnwick-strings");
}

Pasteboard Pasteboard::general()
{
    Pasteboard pasteboard;
    // This flag, not a null m_data, marks the clipboard: a pasteboard made on null drag data stays
    // empty and does not fall through to the clipboard.
    pasteboard.m_clipboard = true;
    return pasteboard;
}

Pasteboard::Pasteboard(QMimeData* data)
    : m_data(data)
{
}

const QMimeData* Pasteboard::source() const
{
    if (m_clipboard)
        return QGuiApplication::clipboard()->mimeData();
    // Null once the drag's data has been deleted, so each reader checks the result.
    return m_data.data();
}

template <typename Change> void Pasteboard::write(Change change)
{
    if (!m_clipboard) {
        if (m_data)
            change(*m_data);
        return;
    }
    // The clipboard hands out its data as const, and setMimeData() replaces all of it. The present
    // formats are therefore copied first; without that, each write would drop the types written
    // before it.
    auto* copy = new QMimeData;
    if (const QMimeData* current = QGuiApplication::clipboard()->mimeData()) {
        for (const QString& format : current->formats())
            copy->setData(format, current->data(format));
    }
    change(*copy);
    QGuiApplication::clipboard()->setMimeData(copy);
}

void Pasteboard::clearContents()
{
    if (m_clipboard) {
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        return;
    }
    if (m_data)
        m_data->clear();
}

QStringList Pasteboard::types() const
{
    const QMimeData* data = source();
    return data ? data->formats() : QStringList();
}

bool Pasteboard::hasType(const QString& type) const
{
    const QMimeData* data = source();
    return data && data->hasFormat(type);
}

void Pasteboard::setString(const QString& string)
{
    write([&string](QMimeData& data) {
        // strings() looks at the list first, so a list left behind would hide the new text: after
        // setStrings({"a", "b"}) and setString("c") it must return "c" alone.
        data.removeFormat(stringsType());
        data.setText(string);
    });
}

QString Pasteboard::string() const
{
    const QMimeData* data = source();
    if (!data || !data->hasText())
        return QString();
    return data->text();
}

void Pasteboard::setStrings(const QStringList& strings)
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream << strings;
    write([&](QMimeData& data) {
        data.setData(stringsType(), encoded);
        data.setText(strings.join(QLatin1Char('\n')));
    });
}

QStringList Pasteboard::strings() const
{
    const QMimeData* data = source();
    if (!data)
        return {};
    if (data->hasFormat(stringsType())) {
        QByteArray encoded = data->data(stringsType());
        QDataStream stream(&encoded, QIODevice::ReadOnly);
        QStringList strings;
        stream >> strings;
        // A list that cannot be read in full is dropped in favour of the plain text, which comes
        // back as one string even when it holds several lines.
        if (stream.status() == QDataStream::Ok)
            return strings;
    }
    if (data->hasText())
        return { data->text() };
    return {};
}

void Pasteboard::setURLs(const QList<QUrl>& urls)
{
    write([&urls](QMimeData& data) { data.setUrls(urls); });
}

QList<QUrl> Pasteboard::urls() const
{
    const QMimeData* data = source();
    return data ? data->urls() : QList<QUrl>();
}

void Pasteboard::setData(const QString& type, const QByteArray& bytes)
{
    write([&](QMimeData& data) { data.setData(type, bytes); });
}

QByteArray Pasteboard::data(const QString& type) const
{
    const QMimeData* data = source();
    return data ? data->data(type) : QByteArray();
}

} // namespace tw
