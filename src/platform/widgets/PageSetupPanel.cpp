#include "platform/widgets/PageSetupPanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRadioButton>

#include <memory>

namespace tw {

namespace {

PageSetupPanel::Runner& installedRunner()
{
    static PageSetupPanel::Runner runner;
    return runner;
}

QtMessageHandler g_nextHandler = nullptr;

// Qt's dialog warns that it "cannot be used on non-native printers" when given one that writes
// PDF files, and then works as it should; the warning is not the user's business.
void quietNonNativeHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QPageSetupDialog: Cannot be used on")))
        return;
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}

// Hides the group of the dialog's controls that holds the control named `name`.
void hideGroupOf(QPageSetupDialog& dialog, const QString& name)
{
    if (auto* control = dialog.findChild<QWidget*>(name)) {
        if (auto* group = qobject_cast<QGroupBox*>(control->parentWidget()))
            group->hide();
        else
            control->hide();
    }
}

// The paper the dialog's controls show. Qt's dialog hands its choices to the printer only from
// exec(), whose nested event loop a sheet must not run; opened as a sheet, the chosen paper is
// read from the paper list (a standard paper) or, for a custom paper, from its width, height
// and unit. None when the controls are not there.
std::optional<QPageSize> paperShownIn(const QPageSetupDialog& dialog)
{
    const auto* papers = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    if (!papers)
        return std::nullopt;
    const QVariant standard = papers->currentData();
    if (standard.canConvert<QPageSize>() && standard.value<QPageSize>().isValid())
        return standard.value<QPageSize>();
    const auto* width = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
    const auto* height = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
    const auto* units = dialog.findChild<QComboBox*>(QStringLiteral("unitCombo"));
    bool isUnit = false;
    const int unitValue = units ? units->currentData().toInt(&isUnit) : 0;
    if (!width || !height || !isUnit)
        return std::nullopt;
    // The list holds page-layout units, which name the page-size units in the same order.
    const auto unit = QPageSize::Unit(unitValue);
    const QPageSize custom(QSizeF(width->value(), height->value()), unit);
    return custom.isValid() ? std::optional<QPageSize>(custom) : std::nullopt;
}

} // namespace

void PageSetupPanel::setRunner(Runner runner)
{
    installedRunner() = std::move(runner);
}

void PageSetupPanel::begin(const PrintInfo& current, QWidget* window, Completion completion)
{
    // A printer that writes PDF files stands for no printer in particular: the dialog lists
    // every standard paper.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageLayout(current.pageLayout());
    auto finish = [completion = std::move(completion)](const std::optional<QPageSize>& paper) {
        if (!completion)
            return;
        completion(paper ? std::optional<PrintInfo>(PrintInfo::forPaper(*paper)) : std::nullopt);
    };
    if (const Runner& runner = installedRunner()) {
        runner(*printer, window, [printer, finish](bool accepted) {
            finish(accepted ? std::optional<QPageSize>(printer->pageLayout().pageSize()) : std::nullopt);
        });
        return;
    }
    g_nextHandler = qInstallMessageHandler(quietNonNativeHandler);
    auto* dialog = new QPageSetupDialog(printer.get(), window);
    qInstallMessageHandler(g_nextHandler);
    // The pages are upright and the templates carry the margins; pages per sheet are the
    // printer's business.
    hideGroupOf(*dialog, QStringLiteral("portrait"));
    hideGroupOf(*dialog, QStringLiteral("topMargin"));
    hideGroupOf(*dialog, QStringLiteral("pagesPerSheetCombo"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, printer, finish](int result) {
        if (result != QDialog::Accepted) {
            finish(std::nullopt);
            return;
        }
        finish(paperShownIn(*dialog).value_or(printer->pageLayout().pageSize()));
    });
    dialog->open();
}

} // namespace tw
