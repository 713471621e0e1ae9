#include "serial/SerialLog.h"

// Quiet by default; QT_LOGGING_RULES="corvane.serial.debug=true" shows every exchange.
Q_LOGGING_CATEGORY(lcSerial, "corvane.serial", QtInfoMsg)
