#!/usr/bin/env bash
# The package's postinst and postrm re-trigger only the tags and their DFU bootloader, never every
# tty and USB device, and succeed whatever is plugged in. They run against a stand-in udevadm that
# records its calls and reports the devices of each case.
# Usage: maintainer-scripts.test.sh SCRIPTS_DIR RETRIGGER_SNIPPET
set -euo pipefail
scripts=$1
snippet=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir "$work/bin"
cat >"$work/bin/udevadm" <<'FAKE'
#!/bin/sh
echo "udevadm $*" >>"$UDEVADM_LOG"
# One sysfs path a line, as udevadm lists them.
list() { if [ -n "$1" ]; then printf '%s\n' "$1"; fi; }
case "$*" in
    "control --reload-rules") exit "$UDEV_DAEMON_MISSING" ;;
    "trigger --dry-run --verbose --subsystem-match=usb --attr-match=idVendor=aef0") list "$TAG_DEVICES" ;;
    "trigger --dry-run --verbose --subsystem-match=usb --attr-match=idVendor=0483 --attr-match=idProduct=df11") list "$DFU_DEVICES" ;;
    "trigger --action=change --parent-match="*) ;;
    *) echo "unexpected udevadm call: $*" >&2; exit 2 ;;
esac
FAKE
chmod +x "$work/bin/udevadm"

tag=/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2
second_tag=/sys/devices/pci0000:00/0000:00:14.0/usb1/1-3
bootloader=/sys/devices/pci0000:00/0000:00:14.0/usb1/1-4

# name | script | argument | tags | bootloaders | no udev daemon (1) | the parents triggered
cases=(
  "a tag and a bootloader plugged in|postinst|configure|$tag|$bootloader|0|$tag $bootloader"
  "two tags|postinst|configure|$tag"$'\n'"$second_tag||0|$tag $second_tag"
  "nothing plugged in|postinst|configure|||0|"
  "no udev daemon (a container)|postinst|configure|$tag||1|"
  "an upgrade's first step|postinst|abort-upgrade|$tag||0|"
  "removed|postrm|remove|$tag|$bootloader|0|$tag $bootloader"
  "purged|postrm|purge|$tag||0|$tag"
  "an upgrade's removal of the old version|postrm|upgrade|$tag||0|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name script argument tags bootloaders missing expected <<<"${entry//$'\n'/;}"
  tags=${tags//;/$'\n'}
  log="$work/calls.log"
  : >"$log"
  status=0
  PATH="$work/bin:$PATH" UDEVADM_LOG=$log UDEV_DAEMON_MISSING=$missing TAG_DEVICES=$tags DFU_DEVICES=$bootloaders \
    "$scripts/$script" "$argument" >"$work/out" 2>&1 || status=$?
  [[ $status -eq 0 ]] || fail "$name: $script $argument ended with $status: $(cat "$work/out")"
  triggered=$(sed -n 's/^udevadm trigger --action=change --parent-match=//p' "$log" | xargs)
  [[ $triggered == "$expected" ]] || fail "$name: triggered '$triggered', expected '$expected'"
  if grep '^udevadm trigger' "$log" | grep -v -e '--dry-run' -e '--parent-match=' >/dev/null; then
    fail "$name: a trigger that is not limited to our devices: $(grep '^udevadm trigger' "$log" | grep -v -e '--dry-run' -e '--parent-match=')"
  fi
done

# The device listing as the scripts run it, against the real udevadm: accepted, and no error when
# no such device is plugged in (or udev cannot see any, as in a container).
if command -v udevadm >/dev/null 2>&1; then
  # shellcheck source=../retrigger-tags.sh
  . "$snippet"
  listing_status=0
  listing=$(tag_usb_devices 2>"$work/listing.err") || listing_status=$?
  [[ $listing_status -eq 0 ]] || fail "udevadm refused the listing ($listing_status): $(cat "$work/listing.err")"
  while read -r device; do
    [[ -z $device || $device == /sys/* ]] || fail "the listing printed '$device', not a sysfs path"
  done <<<"$listing"
else
  echo "udevadm is not installed: the real listing is not checked"
fi

[[ $failures -eq 0 ]] || exit 1
echo "maintainer scripts re-trigger only the tags and their bootloader"
