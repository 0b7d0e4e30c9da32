#pragma once

#include "ui/model/DataSource.h"

#include <QStringList>

namespace tw {

// The stylesheet chooser's outline: the formats "Fountain", "Markdown" and "Unformatted" (Format
// items, row 0) at the top level, each holding its stylesheets (Template items numbered from 0
// in the catalogue's order). Empty until fetchItems() runs.
class TemplatesDataSource : public DataSource {
public:
    TemplatesDataSource() = default;

    // Replaces the root with a freshly built tree.
    virtual void fetchItems();

    // The stylesheet titles of a format in order: the catalogue's Fountain or Markdown list,
    // "Plain Text" alone for "Unformatted", nothing for any other title.
    static QStringList templatesForFormat(const QString& format);
    // "Fountain", "Markdown", "Unformatted".
    static const QStringList& formats();
};

} // namespace tw
