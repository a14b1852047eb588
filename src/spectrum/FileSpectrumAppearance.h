#pragma once

#include "scan/table/FileSpectrum.h"

#include <QColor>
#include <QString>

// How each file-type class is shown wherever it appears: in the fan of rays,
// the artwork, the drag image and the list.

// The class's name as the user reads it, e.g. "视频".
QString displayName(FileSpectrum spectrum);
// The same before translation: the Chinese name, in the context "FileSpectrum".
const char *displayNameSource(FileSpectrum spectrum);

// The class's opaque sRGB colour.
QColor spectrumColor(FileSpectrum spectrum);
