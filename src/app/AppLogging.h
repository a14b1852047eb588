#pragma once

#include <QLoggingCategory>

// What the application itself reports, apart from its libraries: shown as
// "orvella.app: …" and silenced with QT_LOGGING_RULES="orvella.app=false".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
