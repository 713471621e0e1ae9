#!/usr/bin/env bash
# The package ring: checks the .deb that `make package` built, installs it, runs the installed app,
# and removes it again. Needs root (CI) or sudo; the package is removed on every exit path.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
deb=$(realpath "$build_dir/corvane_1.0.0_$(dpkg --print-architecture).deb")
package=corvane
app_id=com.brenwick.Corvane

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
package_state() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true; }
step() { printf '\n== %s\n' "$*"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ -n $(package_state) && $(package_state) != not-installed ]]; then
  fail "$package is already installed; remove it first (apt-get purge $package) so the ring can see what the package leaves"
fi

step "file list of $(basename "$deb")"
expected_files=(
  "/usr/bin/corvane"
  "/usr/lib/corvane/resources/dfu-util/dfu-suffix -> /usr/bin/dfu-suffix"
  "/usr/lib/corvane/resources/dfu-util/dfu-util-static -> /usr/bin/dfu-util"
  "/usr/lib/udev/rules.d/70-corvane.rules"
  "/usr/share/applications/$app_id.desktop"
  "/usr/share/icons/hicolor/256x256/apps/Corvane.png"
  "/usr/share/icons/hicolor/scalable/apps/Corvane.svg"
  "/usr/share/metainfo/$app_id.metainfo.xml"
)
# Everything but folders, as "/path" or "/path -> target".
actual_files=$(dpkg-deb --fsys-tarfile "$deb" | tar -tvf - | awk '$1 !~ /^d/ { $1=$2=$3=$4=$5=""; sub(/^ +\./, ""); print }' | sort)
diff -u <(printf '%s\n' "${expected_files[@]}" | sort) <(echo "$actual_files") || fail "the package's files differ from the list above"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6webenginecore6-bin libqt6webengine6-data dfu-util libqt6webenginecore6 libqt6serialport6; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
[[ $(dpkg-deb -f "$deb" Version) == 1.0.0 ]] || fail "version is not 1.0.0"

step "launcher and metainfo"
unpacked=$(mktemp -d)
cleanup() {
  rm -rf "$unpacked"
  if [[ -n $(package_state) && $(package_state) != not-installed ]]; then
    "${as_root[@]}" apt-get purge -y -qq "$package" >/dev/null || true
  fi
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/$app_id.desktop"
grep -qx 'Icon=Corvane' "$unpacked/usr/share/applications/$app_id.desktop" || fail "the launcher does not name the Corvane icon"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$app_id.metainfo.xml"

step "install"
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
[[ $(corvane --version) == "Corvane 1.0.0" ]] || fail "corvane --version says '$(corvane --version)'"
[[ $(command -v corvane) == /usr/bin/corvane ]] || fail "corvane on the PATH is $(command -v corvane)"

step "udev rule as installed"
rule=/usr/lib/udev/rules.d/70-corvane.rules
if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$rule"
else
  # Debian 12's udev (252) has no `udevadm verify`: let udev read every rule for a tty device and
  # refuse any complaint about ours ("<file>:<line> <what is wrong>").
  udev_log=$(udevadm test --action=add /sys/class/tty/tty 2>&1 || true)
  grep -q "Reading rules file: $rule" <<<"$udev_log" || fail "udev did not read $rule"
  if grep "70-corvane.rules:[0-9]" <<<"$udev_log"; then fail "udev complains about $rule"; fi
  echo "udev reads $rule without complaint"
fi

step "the installed app under Xvfb"
(cd e2e && CORVANE_BINARY=/usr/bin/corvane node --test --test-concurrency=1 installed/installed.test.mjs tests/instance.test.mjs)

step "remove"
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get purge -y -qq "$package" >/dev/null
if [[ -n $(package_state) && $(package_state) != not-installed ]]; then
  fail "$package is still known to dpkg after purge"
fi
for entry in "${expected_files[@]}" /usr/lib/corvane; do
  path=${entry%% -> *}
  [[ ! -e $path && ! -L $path ]] || fail "$path is left after removing the package"
done
echo "package ring passed"
