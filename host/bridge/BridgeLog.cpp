/*
 * Defines the bridge's logging category; info messages and above are on by default.
 */
#include "bridge/BridgeLog.h"

Q_LOGGING_CATEGORY(lcBridge, "corvane.bridge", QtInfoMsg)
