#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The symbol images the panels name ("chevron.left", "chevron.right",
// "trash", "trash.fill", "checkmark.circle", "doc", …) as icons: the matching
// freedesktop icon of the user's theme when it has one, tinted to `tint`,
// otherwise a vector drawing of our own in `tint`, so that no icon is ever
// blank on a bare system. Unknown names give a null icon.
QIcon symbolIcon(const QString &symbolName, const QColor &tint);
