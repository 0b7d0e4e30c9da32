#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tw {

// The texts the editor's copy and paste variants move, without the clipboard itself (the view
// reads and writes that). None of them carries the editor's own formatting: fonts, colours and
// the styling attributes stay behind, and pasted text arrives plain.
//
// Stateless; callable from any thread.
class EditorClipboard {
public:
    EditorClipboard() = delete;

    // Text about to be pasted: CR LF and lone CR become LF, then NUL, U+0003, U+0008, U+0010,
    // U+0018 and ESC are removed. Tabs, form feeds and everything else pass unchanged.
    static QString cleanedForPaste(const QString& text);

    // "Copy as HTML": the selected text converted to HTML, to be placed as plain text.
    static QString htmlForCopy(const QString& selectedText);

    // "Copy as rich text": the selected text styled by the default page template's formatter
    // (emphasis marks become bold, italic and underline with the marks removed; "#" lines get
    // header fonts), as RTF. None when no RTF could be made.
    static std::optional<QByteArray> rtfForCopy(const QString& selectedText);
};

} // namespace tw
