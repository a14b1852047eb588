#include "ScanFailure.h"

#include <cstring>

QString ScanFailure::localizedDescription() const
{
    return QString::fromLocal8Bit(std::strerror(error));
}
