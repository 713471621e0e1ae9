#pragma once

#include <QSize>

class QWidget;

namespace corvane {

// Gives a top-level window exactly `physical` pixels.
// At a fractional scale factor no logical size maps to every physical size (1152 px at 1.25 is 921.6 logical),
// so on X11 the native window is sized directly; elsewhere the nearest logical size is used.
void setPhysicalSize(QWidget *window, QSize physical);

} // namespace corvane
