#include "ScanFailure.h"

#include <QtGlobal>

QString ScanFailure::localizedDescription() const
{
    // strerror's text, through the thread-safe strerror_r.
    return qt_error_string(error);
}
