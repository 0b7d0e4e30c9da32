#pragma once

#include "platform/widgets/WindowController.h"
#include "reports/model/ReportData.h"

namespace tw {

class SceneRegistry;

// The report window (storyboard "ProgressReport"): 900 by 800 points, opened horizontally
// centred at the top of the main screen, with a ReportViewController as its content.
//
// Every window renders its report from the data source installed here, read anew at each
// rendering. The application opens report windows through its report window manager
// (AppDelegate::openReport()), which makes a new window controller from this scene each time.
// Ctrl+W and Escape close the window.
class ReportWindowController : public WindowController {
    Q_OBJECT

public:
    static constexpr QSizeF windowSize { 900, 800 };

    explicit ReportWindowController(QObject* parent = nullptr);

    // Where report windows read the milestone list and the sprint history; without a source
    // the report is empty. Windows already open keep the source they were made with.
    static void setDataSource(ReportDataSource source);
    static const ReportDataSource& dataSource();

    // Registers "ProgressReport": a ReportWindowController with a ReportViewController fed by
    // the data source.
    static void registerScene(SceneRegistry& registry);

    // The frame (y-up screen coordinates) a window of `windowSize` takes on a main screen of
    // `screenFrame` and visible area `visibleFrame`: centred horizontally, its top edge at the
    // top of the visible area.
    static QRectF placedFrame(const QRectF& screenFrame, const QRectF& visibleFrame);

protected:
    void windowDidLoad() override;
};

} // namespace tw
