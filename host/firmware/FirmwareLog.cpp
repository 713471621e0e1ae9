#include "firmware/FirmwareLog.h"

Q_LOGGING_CATEGORY(lcFirmware, "corvane.firmware")
