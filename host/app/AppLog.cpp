/*
 * Declares the "corvane.app" log category, showing info messages and above by default.
 */
#include "AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "corvane.app", QtInfoMsg)
