#include "app/StartupScreenshot.h"
#include "documents/TarnwickZipDocument.h"
#include "imports/DocumentImports.h"
#include "pdf/PDFOutput.h"
#include "platform/widgets/SceneRegistry.h"
#include "ui/ThemesViewController.h"
#include "ui/model/ThemeController.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

using namespace tw;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));

    StartupScreenshot::installFromEnvironment(&app);
    DocumentImports::install();
    PDFOutput::install();
    // Every document gets its theme controller, with the remembered theme, while it is made.
    ThemeController::install();
    ThemesViewController::registerScene(SceneRegistry::shared());
    // What a crash left in the unzip cache goes before any document opens.
    TarnwickZipDocument::removeStaleUnzipFolders();

    // Until the document windows exist the program shows a single empty window.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarnwick"));
    auto* label = new QLabel(QStringLiteral("Tarnwick"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1000, 700);
    window.show();

    return QApplication::exec();
}
