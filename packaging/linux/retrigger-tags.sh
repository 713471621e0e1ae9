# The USB devices of the tags (vendor 0xaef0) and of their DFU bootloader (0483:df11) plugged in
# now, one sysfs path a line; none is no error.
tag_usb_devices() {
    udevadm trigger --dry-run --verbose --subsystem-match=usb --attr-match=idVendor=aef0
    udevadm trigger --dry-run --verbose --subsystem-match=usb --attr-match=idVendor=0483 --attr-match=idProduct=df11
}

# Replays udev's "change" event for those devices and every device below them (a tag's serial
# port), so that a changed rule reaches them without a replug; all other devices are left alone.
retrigger_tags() {
    for device in $(tag_usb_devices 2>/dev/null); do
        udevadm trigger --action=change --parent-match="$device" 2>/dev/null || true
    done
}
