#pragma once

#include "bridge/Command.h"

#include <QStringList>

namespace corvane {

// get_usb_devices, write_data, cancel_write and ack_stream; extraPorts are listed as tags after the
// real ones. A write_data call given a cancelId stops when cancel_write names that id: it closes the
// port and fails with "Cancelled". A write_data call given a streamId hands its reply to the page
// while it is read, in "write-data-chunk" events that the page acknowledges with ack_stream
// (see ReplyStream.h), and answers {streamed, chunks} instead of the reply text.
QList<CommandSpec> serialCommands(const QStringList &extraPorts);

} // namespace corvane
