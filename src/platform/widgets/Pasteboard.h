#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QMimeData;

namespace tw {

// Reads and writes typed data on the system clipboard (general()) or on the data of a drag
// (Pasteboard(mimeData)), by MIME type.
//
// clearContents() empties it; each write adds one type, keeping the others, so "declare one
// type, then set it" is clearContents() followed by one write. Several string objects (a drop
// that carries one text per dragged item) are kept in order under stringsType(); the plain
// text then holds them joined by line feeds, for readers that know only plain text.
//
// Main thread only (the clipboard is the GUI thread's).
class Pasteboard {
public:
    static QString stringType(); // text/plain
    static QString rtfType(); // text/rtf
    static QString urlType(); // text/uri-list
    static QString stringsType(); // our list of string objects

    // The system clipboard.
    static Pasteboard general();
    // The data of a drag or drop; not owned, may be changed in place.
    explicit Pasteboard(QMimeData* data);

    void clearContents();
    QStringList types() const;
    bool hasType(const QString& type) const;

    void setString(const QString& string);
    // The plain text, or a null string when there is none.
    QString string() const;

    void setStrings(const QStringList& strings);
    // The string objects in order: the list written by setStrings(), else the plain text as
    // the one object, else nothing.
    QStringList strings() const;

    void setURLs(const QList<QUrl>& urls);
    QList<QUrl> urls() const;

    void setData(const QString& type, const QByteArray& data);
    QByteArray data(const QString& type) const;

private:
    Pasteboard() = default;
    const QMimeData* source() const;
    // Applies `change` to the data: in place for a drag, on a copy handed back for the clipboard.
    template <typename Change> void write(Change change);

    QPointer<QMimeData> m_data;
    bool m_clipboard = false;
};

} // namespace tw
