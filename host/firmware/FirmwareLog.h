#pragma once

#include <QLoggingCategory>

// Diagnostics of the DFU tools: "corvane.firmware".
Q_DECLARE_LOGGING_CATEGORY(lcFirmware)
