#!/usr/bin/env bash
# The case check against small lists of paths: what it must report, and what it must let pass.
# Usage: check-path-case.test.sh CHECK_SCRIPT
set -uo pipefail
check=$1
failures=0

# expect NAME STATUS EXPECTED_OUTPUT PATH...
expect() {
  local name=$1 status=$2 expected=$3
  shift 3
  local output actual
  output=$(printf '%s\n' "$@" | "$check" --stdin)
  actual=$?
  if [[ $actual != "$status" || $output != "$expected" ]]; then
    echo "FAIL: $name: status $actual, output '$output'; expected $status, '$expected'" >&2
    failures=$((failures + 1))
  fi
}

expect "distinct names" 0 "" \
  ui/screens/ConfigScreen.svelte ui/screens/config/configScreen.ts README.md
expect "a component and its own module of the same spelling" 0 "" \
  ui/components/Modal.svelte ui/components/Modal.svelte.ts
expect "two files" 1 "differ only in letter case: docs/Readme.md | docs/README.md" \
  docs/Readme.md docs/README.md
expect "a module imported under a component's name" 1 \
  "differ only in letter case: ui/screens/ConfigScreen.svelte | ui/screens/configScreen.svelte.ts (imported as ui/screens/configScreen.svelte)" \
  ui/screens/ConfigScreen.svelte ui/screens/configScreen.svelte.ts
expect "a JavaScript module too" 1 \
  "differ only in letter case: ui/Chart.svelte | ui/chart.svelte.js (imported as ui/chart.svelte)" \
  ui/Chart.svelte ui/chart.svelte.js
expect "two folders" 1 "differ only in letter case: ui/Screens/ | ui/screens/" \
  ui/Screens/A.svelte ui/screens/B.svelte
expect "a file and a folder" 1 "differ only in letter case: tools/tagsim | tools/Tagsim/" \
  tools/tagsim tools/Tagsim/main.cpp
expect "every collision, each once" 1 $'differ only in letter case: a/X | a/x\ndiffer only in letter case: b/Y | b/y' \
  a/X a/x b/Y b/y a/x

[[ $failures -eq 0 ]] || exit 1
echo "the case check reports exactly the names that differ only in letter case"
