/*
 * Turns a list of paths into rows for the launch window and tracks how its buttons look. Loading
 * rebuilds all rows and ends with the spacer, and the row queries rely on that last position to
 * tell documents from the spacer. Button looks change by two routes, the colour set and the first
 * selection of a document, so the result depends on which came last. First-run state lives in the
 * preferences alone.
 */
#include "app/model/LaunchScreenModel.h"

#include "common/ColorHex.h"
#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "ui/model/ColorContrast.h"

#include <QFileInfo>

namespace tw {

namespace {

QColor hex(const char* text)
{
    return colorFromHex(QString::fromLatin1(text), 1.0);
}

// The platform's light grey: white at two thirds.
QColor lightGray()
{
    return QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
}

LaunchScreenModel::ButtonLook outlined(const QString& text, bool enabled)
{
    // The values follow the member order of ButtonLook, so reordering that struct would silently
    // mix up the colours.
    return { text, false, hex("58595b"), lightGray(), Qt::black, enabled };
}

LaunchScreenModel::ButtonLook filled(const QString& text)
{
    return { text, true, hex("2faad1"), hex("59bbda"), Qt::white, true };
}

} // namespace

LaunchScreenModel::LaunchScreenModel()
    : m_gettingStarted(outlined(QStringLiteral("Getting Started"), true))
    , m_browse(outlined(QStringLiteral("Browse... Ctrl+O"), true))
    , m_new(filled(QStringLiteral("New   Ctrl+N")))
    , m_open(outlined(QStringLiteral("Open"), false))
{
}

void LaunchScreenModel::loadRecentDocuments(const QStringList& paths, const QDateTime& now)
{
    m_rows.clear();
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        const QDateTime modified = info.lastModified();
        if (!modified.isValid())
            continue;
        // Only the last extension is dropped: "act.one.fountain" is listed as "act.one".
        m_rows.append({ info.completeBaseName(), modified, info.absoluteFilePath() });
    }
    // Added even when no path survives, so a loaded list has at least one row.
    m_rows.append({ QString(), now, QString() });
}

std::optional<QVariantMap> LaunchScreenModel::objectValue(int row) const
{
    if (!isDocumentRow(row))
        return std::nullopt;
    const FileData& data = m_rows[row];
    return QVariantMap {
        { QStringLiteral("name"), data.name },
        { QStringLiteral("date"), data.date },
        { QStringLiteral("fileExtension"),
            QFileInfo(data.path).isDir() ? QString() : QFileInfo(data.path).suffix().toLower() },
        { QStringLiteral("showIcon"), true },
        { QStringLiteral("textColor"), m_colors.textColor },
        { QStringLiteral("subtextColor"), subtextColor() },
        { QStringLiteral("dateColor"), dateColor(m_colors) },
    };
}

QString LaunchScreenModel::subtitle(const QString& date, const QString& fileExtension)
{
    return fileExtension.isEmpty() ? date : date + QStringLiteral("  ·  .") + fileExtension;
}

std::optional<QString> LaunchScreenModel::pathToOpen(int row) const
{
    if (!isDocumentRow(row))
        return std::nullopt;
    return m_rows[row].path;
}

// Answers the question and also changes the buttons: filled() enables Open, which starts out
// disabled. A refused row changes nothing.
bool LaunchScreenModel::shouldSelectRow(int row)
{
    if (!isDocumentRow(row))
        return false;
    m_openEmphasised = true;
    m_open = filled(m_open.text);
    m_new = outlined(m_new.text, true);
    return true;
}

LaunchScreenModel::IconKind LaunchScreenModel::iconKindForPath(const QString& path)
{
    const QFileInfo info(path);
    // Folders are tested first, so a folder named "notes.md" gets the folder icon, not the
    // Markdown one.
    if (info.isDir())
        return IconKind::Folder;
    const QString extension = info.suffix().toLower();
    if (extension == u"fountain")
        return IconKind::Fountain;
    if (extension == u"markdown" || extension == u"md" || extension == u"mdown")
        return IconKind::Markdown;
    if (extension == u"tarnwick")
        return IconKind::Tarnwick;
    return IconKind::System;
}

LaunchScreenModel::Colors LaunchScreenModel::colors(bool dark)
{
    // The two button greys trade places between the dark and the light set.
    if (dark)
        return { hex("1f1f1f"), hex("000"), Qt::white, lightGray(), hex("58595b") };
    return { hex("f1f1f1"), hex("fff"), Qt::black, hex("58595b"), lightGray() };
}

QColor LaunchScreenModel::dateColor(const Colors& colors)
{
    QColor subdued = colors.textColor;
    subdued.setAlphaF(0.55);
    const QColor plain = colors.mainBackground;
    // The fill is translucent, so it is combined with the background to get the colour really seen
    // behind a chosen row. The text is then shaded against that colour first and against the plain
    // background last.
    const QColor chosen = ColorContrast::composited(selectionFill(), plain);
    return ColorContrast::shaded(
        ColorContrast::shaded(ColorContrast::composited(subdued, plain), chosen), plain);
}

void LaunchScreenModel::applyColors(bool dark)
{
    m_colors = colors(dark);
    // New is left out and keeps its own colours. Fill, text colour and enabled state stay as the
    // last selection left them.
    for (ButtonLook* look : { &m_gettingStarted, &m_browse, &m_open }) {
        look->inactiveColor = m_colors.buttonInactiveColor;
        look->activeColor = m_colors.buttonActiveColor;
    }
}

bool LaunchScreenModel::isFirstRun(const UserDefaults& defaults)
{
    return !defaults.objectForKey(Global::UserDefaults::installationDate()).isValid();
}

bool LaunchScreenModel::recordFirstRun(UserDefaults& defaults, const QDateTime& now)
{
    // The stored date is itself the marker, so a second call finds it and returns false without
    // moving the date.
    if (!isFirstRun(defaults))
        return false;
    defaults.set(Global::UserDefaults::installationDate(), now);
    return true;
}

} // namespace tw
