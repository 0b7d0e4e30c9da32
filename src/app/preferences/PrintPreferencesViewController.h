#pragma once

#include "app/model/PreferencesModel.h"
#include "platform/widgets/ViewController.h"

#include <QComboBox>
#include <QPointer>

namespace tw {

class UserDefaults;

// The Print pane: the layout options of printed pages and PDFs, and the screenplay font
// (fontPopUp, stored as the heading and body font of "CustomFontsScreenplay"), and whether
// pictures on the web are loaded ("Load remote images", off by default). Each change the
// user makes is stored and posts updatePDFPreview, so the previews are built again.
class PrintPreferencesViewController : public ViewController {
    Q_OBJECT

public:
    explicit PrintPreferencesViewController(UserDefaults& defaults, QObject* parent = nullptr);

    QComboBox* fontPopUp() const { return m_fontPopUp.data(); }
    void updatePreview();

    // The families the font pop-up offers, in its order.
    static QStringList screenplayFontFamilies();
    static QString screenplayFontsKey(); // "CustomFontsScreenplay"

protected:
    void loadView() override;

private:
    void showStoredFont();
    void storeChosenFont(int index);

    UserDefaults& m_defaults;
    PreferencesModel m_model;
    QPointer<QComboBox> m_fontPopUp;
};

} // namespace tw
