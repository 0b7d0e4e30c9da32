/*
 * Decides whether writing a document to a path needs the writer's consent, and gets it. alertFor
 * makes that decision and builds the wording; ask either answers at once or shows the sheet and
 * turns the button pressed into true or false.
 */
#include "window/PlainTextSaveQuestion.h"

#include "documents/DocumentTypes.h"
#include "documents/TarnwickZipDocument.h"
#include "platform/widgets/AlertPresenter.h"

#include <QFileInfo>

namespace tw {

QString PlainTextSaveQuestion::saveButtonTitle()
{
    return QStringLiteral("Save as Text");
}

std::optional<Alert> PlainTextSaveQuestion::alertFor(const DocumentBase& document, const QString& path)
{
    const auto* package = qobject_cast<const TarnwickZipDocument*>(&document);
    const QString type = DocumentTypes::plainTextTypeForPath(path);
    if (!package || !package->isPackage() || type.isEmpty())
        return std::nullopt;
    const QStringList lost = package->contentsAPlainTextFileLoses();
    if (lost.isEmpty())
        return std::nullopt;
    // The plain-text type gets a readable name; another type is put into the message as it stands.
    const QString kind = type == DocumentTypes::plainText() ? QStringLiteral("plain-text") : type;
    // Joins the names as a sentence would: one gives "A", two give "A and B", three give "A, B and
    // C". The list is known not to be empty here.
    QString listed = lost.value(0);
    for (qsizetype i = 1; i < lost.size(); ++i)
        listed += (i + 1 == lost.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) + lost.at(i);
    Alert alert;
    alert.style = Alert::Style::Warning;
    alert.messageText = QStringLiteral("Save “%1” as a %2 file?").arg(QFileInfo(path).fileName(), kind);
    alert.informativeText = QStringLiteral(
        "The file keeps the text, the scratchpad, the bin, the goal and the highlighted characters, but "
        "not %1 of this document: only a .tarnwick document keeps those.")
                                .arg(listed);
    // The order matters: ask takes the first button as consent to write.
    alert.buttonTitles = { saveButtonTitle(), QStringLiteral("Cancel") };
    return alert;
}

void PlainTextSaveQuestion::ask(const DocumentBase& document, const QString& path, QWidget* window,
    std::function<void(bool write)> answer)
{
    const std::optional<Alert> question = alertFor(document, path);
    if (!question) {
        // The answer runs before ask returns here, so callers must be ready for it inside the
        // call.
        answer(true);
        return;
    }
    AlertPresenter::shared().beginSheet(*question, window,
        [answer = std::move(answer)](int response) { answer(response == Alert::firstButtonReturn); });
}

} // namespace tw
