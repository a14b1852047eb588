#pragma once

#include <QString>

#include <functional>

// Opens an item with the desktop's default application for it, a folder in
// the file manager. False when no application could be started for it (no
// launcher, or the platform cannot start one); Qt tells why on standard
// error only, so the caller tells the user.
bool openWithDefaultApplication(const QString &path);

// Asks the desktop's file manager to show an item with the item selected,
// through the org.freedesktop.FileManager1 interface on the session bus. When
// no file manager answers (no session bus, no such service, or an error), the
// folder that holds the item is opened instead, with the desktop's default
// application for folders; when that cannot start either, `failed` is
// called. Returns at once; the answer is awaited in the event loop of the
// calling thread, which must be the main thread, and `failed` runs there.
void showInFileManager(const QString &path, std::function<void()> failed = {});
