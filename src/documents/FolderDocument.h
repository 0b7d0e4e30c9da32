#pragma once

#include "documents/Binder.h"
#include "platform/DocumentBase.h"

#include <memory>

namespace tw {

// A plain folder opened as a project: its files and sub-folders as a binder tree, read once
// when the folder is opened. The folder document itself is never saved or autosaved; the
// documents of its items are opened through the binder and saved by the folder window.
class FolderDocument : public DocumentBase {
    Q_OBJECT

public:
    explicit FolderDocument(QObject* parent = nullptr);
    ~FolderDocument() override;

    static const QString& typeName(); // "Folder"

    // Builds the tree of the folder at `path`. Never fails: a folder that cannot be listed
    // gives a root item without children.
    bool readFromPath(const QString& path, const QString& typeName, Error* error) override;
    bool autosavesInPlace() const override { return false; }

    Binder* binder() const { return m_binder.get(); }
    // Replaces the tree; none lets it go (the folder window does so when it closes, after
    // everything showing the tree has let go of it).
    void setBinder(std::unique_ptr<Binder> binder) { m_binder = std::move(binder); }

private:
    std::unique_ptr<Binder> m_binder;
};

} // namespace tw
