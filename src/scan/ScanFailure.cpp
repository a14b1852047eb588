#include "ScanFailure.h"

#include <QtGlobal>

QString ScanFailure::localizedDescription() const
{
    // The system's text for the error, through the thread-safe strerror_r;
    // Qt's own translations give the common errors in the window's language.
    return qt_error_string(error);
}
