#pragma once

namespace tw {

// What an open completion list does with a key (EditorKeyDispatch::completionListKey decides):
// - moveUp, moveDown, pageUp, pageDown: move through the list, one row or a page;
// - acceptTab, acceptReturn: insert the chosen completion for good;
// - cancel: close, giving the word back as it was typed;
// - acceptRight: close, leaving the text as the last move left it; the key then moves the caret;
// - dismiss: close; the key then reaches the text;
// - none: the list stays open and the key reaches the text (which narrows the list).
// The first seven use the key up.
enum class CompletionListKey {
    none,
    moveUp,
    moveDown,
    pageUp,
    pageDown,
    acceptTab,
    acceptReturn,
    cancel,
    acceptRight,
    dismiss
};

} // namespace tw
