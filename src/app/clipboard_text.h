// Putting text on the clipboard for Copy: three tries in all, 100 and then
// 200 milliseconds apart, when the clipboard does not take the text; after
// the third failure EMorvane("Cannot set clipboard").
//
// A try counts as taken when the clipboard reads back the text given (the
// system clipboard can be held by another program for a moment). The
// setter and the wait are replaceable so that tests can play a busy
// clipboard.
#pragma once

#include <QString>
#include <functional>

namespace skein::app {

// Sets the text and answers whether the clipboard took it.
using TClipboardSetter = std::function<bool(const QString& text)>;
// Waits the milliseconds given, serving the event loop.
using TClipboardWait = std::function<void(int ms)>;

// The system clipboard's setter and a wait that serves the event loop.
TClipboardSetter SystemClipboardSetter();
TClipboardWait EventLoopWait();

// Raises EMorvane("Cannot set clipboard") after the third failed try.
void PutTextOnClipboard(const QString& text, const TClipboardSetter& set = SystemClipboardSetter(),
                        const TClipboardWait& wait = EventLoopWait());

}  // namespace skein::app
