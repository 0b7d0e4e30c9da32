#pragma once

#include "documents/DocumentMode.h"
#include "ui/model/OutlineItem.h"
#include "window/model/TemplatesDataSource.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tw {

class Document;
class PageMetrics;

// What the stylesheet chooser shows and does, without a widget.
//
// It keeps the chosen stylesheet's display name (currentTemplate, "Screenplay" until a document
// says otherwise) and the format text shown for the document (currentFileType: "Fountain",
// "Markdown" or "Unformatted"), and the outline of formats and stylesheets (dataSource()).
//
// Choosing a stylesheet changes the document at once: stylesheet, mode, file type, the
// "Active File Type" and "Active Stylesheet" preferences new documents start from, and a PDF
// rebuild. Choosing fonts stores them under "CustomFonts" + the stylesheet's name and posts
// resetPagination, on which every document window rebuilds its PDF. Nothing waits for a close.
//
// Main thread only.
class TemplateChooserModel : public QObject {
    Q_OBJECT

public:
    static constexpr qreal FormatRowHeight = 24;
    static constexpr qreal TemplateRowHeight = 32;

    explicit TemplateChooserModel(QObject* parent = nullptr);
    ~TemplateChooserModel() override;

    TemplatesDataSource& dataSource() { return m_dataSource; }
    const TemplatesDataSource& dataSource() const { return m_dataSource; }

    QString currentTemplate() const { return m_currentTemplate; }
    // Emits currentTemplateChanged on every store, also of the same name.
    void setCurrentTemplate(const QString& name);
    QString currentFileType() const { return m_currentFileType; }
    void setCurrentFileType(const QString& fileType);

    // Called with the document's mode after a file type change, so the menus follow it. The
    // window supplies its menu controller's update; none is called without one.
    using MenuModeUpdate = std::function<void(DocumentMode)>;
    void setMenuModeUpdate(MenuModeUpdate update) { m_menuModeUpdate = std::move(update); }

    // Before the chooser shows: rebuilds the outline and, with a document, takes its stylesheet
    // and the format of its mode.
    void prepareForAppearance(Document* document);

    // The format text of a mode: "Fountain", "Markdown", "Unformatted".
    static QString formatForMode(DocumentMode mode);
    // The format text of a catalogue file type: "Raw" reads "Unformatted", others as they are.
    static QString formatForFileType(const QString& fileType);

    // The picture of the current stylesheet: its page template's name with every space made a
    // hyphen ("Stage-Play", "Manuscript-(Times)", "Raw"); none for an unknown stylesheet.
    std::optional<QString> thumbnailName() const;
    // Its page template's one-sentence summary; none for an unknown stylesheet.
    std::optional<QString> summary() const;

    // --- the outline's rows -------------------------------------------------------------

    // 24 for a format row, 32 for every other.
    static qreal rowHeight(const OutlineItem& item);
    // "HeaderCell" for a format row, "TemplateCell" for every other.
    static QString cellIdentifier(const OutlineItem& item);
    // The text of a format row: its title in upper case.
    static QString headerText(const OutlineItem& item);
    // Resets the item to `labelColor`, inactive; the Template item titled currentTemplate
    // becomes white and active.
    void prepareItem(OutlineItem& item, const QColor& labelColor) const;

    // A click on a row: a Template row is chosen (selectTemplate) and answers true; any other
    // row answers false and changes nothing.
    bool shouldSelectItem(const OutlineItem& item, Document* document);

    // --- changing the document ----------------------------------------------------------

    // Applies the stylesheet titled like `item` to `document` (nothing without one): stylesheet
    // and name, the stylesheet's mode, the file type ("Fountain", "Markdown" or "Raw"; shown as
    // "Unformatted" for "Raw"), a PDF rebuild and the "Active File Type" / "Active Stylesheet"
    // preferences. The mode is stored once per choice, so "LastUsedDocumentMode" is written and
    // documentModeDidChange posted once. Returns whether the document was changed; the caller
    // then refreshes the font options and the outline.
    bool selectTemplate(const OutlineItem& item, Document* document);
    // Sets the document's file type and its mode (also when it is the same), resets its build and asks
    // for a new one 0.1 s later, flips navigatorItemsDidChange when a previous file type was
    // different, and updates the menus for the mode. Nothing without a document.
    void changeDocumentFileType(const QString& fileType, DocumentMode mode, Document* document);

    // --- fonts --------------------------------------------------------------------------

    // Which font rows the current stylesheet offers: all of them for "Graphic Novel" and
    // "Manuscript", the body row alone for "Screenplay", none otherwise (the heading row's
    // visibility is then left as it was: headersShown is none).
    struct FontRows {
        bool optionsShown = false;
        std::optional<bool> headersShown;
    };
    FontRows fontRows() const;

    // The pop-ups' contents: the current stylesheet's page template's heading and body font
    // families in order, and the position of the stored choice in each (-1 when the stored
    // name is absent or not among them).
    struct FontOptions {
        QStringList headingOptions;
        QStringList bodyOptions;
        int selectedHeading = -1;
        int selectedBody = -1;
    };
    // None when the preference "CustomFonts" + currentTemplate holds no dictionary: the
    // pop-ups then keep what they hold.
    std::optional<FontOptions> fontOptions() const;
    // The page template whose font lists the chooser offers for a stylesheet name: Manuscript
    // (Courier), Graphic Novel, Screenplay, else the default template.
    static std::shared_ptr<PageMetrics> fontTemplateForName(const QString& name);
    // "CustomFonts" followed by the name, no separator.
    static QString customFontsKey(const QString& name);

    // Stores the pop-ups' selected titles (none for a pop-up without a selection) as
    // {"heading", "body"} under customFontsKey(currentTemplate) and posts resetPagination (no
    // object). With neither it stores and posts nothing and returns false.
    bool updateFontOptions(const std::optional<QString>& heading, const std::optional<QString>& body);

Q_SIGNALS:
    void currentTemplateChanged();
    void currentFileTypeChanged();

private:
    TemplatesDataSource m_dataSource;
    QString m_currentTemplate = QStringLiteral("Screenplay");
    QString m_currentFileType = QStringLiteral("Fountain");
    MenuModeUpdate m_menuModeUpdate;
};

} // namespace tw
