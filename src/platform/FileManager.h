#pragma once

#include <QString>

// Asks the desktop's file manager to show an item with the item selected,
// through the org.freedesktop.FileManager1 interface on the session bus. When
// no file manager answers (no session bus, no such service, or an error), the
// folder that holds the item is opened instead, with the desktop's default
// application for folders. Returns at once; the answer is awaited in the
// event loop of the calling thread, which must be the main thread.
void showInFileManager(const QString &path);
