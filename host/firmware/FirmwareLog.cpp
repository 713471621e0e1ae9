#include "firmware/FirmwareLog.h"

// Quiet by default; QT_LOGGING_RULES="corvane.firmware.debug=true" shows the tools' details.
Q_LOGGING_CATEGORY(lcFirmware, "corvane.firmware", QtInfoMsg)
