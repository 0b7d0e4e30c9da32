#pragma once

#include <QWidget>

namespace tw {

class Theme;

// A contact sheet of every shared control in one theme's colours, for review by eye: one row a
// control, in the columns normal, hover, pressed and disabled (the progress ring shows its
// statuses instead). The states are put in place with the events a user would cause, so the
// sheet shows what the controls really paint. The colours are copied in as the owning
// controllers copy them; the sheet keeps no theme.
class ControlsSheet : public QWidget {
    Q_OBJECT

public:
    explicit ControlsSheet(const Theme& theme, QWidget* parent = nullptr);
};

} // namespace tw
