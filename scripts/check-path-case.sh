#!/usr/bin/env bash
# Fails when two paths of the repository differ only in letter case: on a file system that ignores
# case (Windows, macOS) they are one file, and one of them is lost or read in place of the other.
# A module "X.svelte.ts" counts under the name it is imported by, "X.svelte", so it collides with a
# component "x.svelte". Folders are compared too.
#
# Usage: check-path-case.sh [REPO]   the repository's files (tracked, and new ones not ignored)
#        check-path-case.sh --stdin  paths read one a line
# Exit status: 0 none, 1 collisions (listed), 77 REPO is not a git work tree.
set -euo pipefail

list_paths() {
  if [[ ${1:-} == --stdin ]]; then
    cat
    return
  fi
  local repo=${1:-.}
  if ! git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "$repo is not a git work tree: nothing to compare" >&2
    exit 77
  fi
  git -C "$repo" ls-files --cached --others --exclude-standard
}

paths=$(list_paths "$@")
awk '
  # Each spelling of a name once; names kept per their lowercase form.
  function add(name, shown,    lower, known) {
    lower = tolower(name)
    if ((lower, name) in seen) return
    seen[lower, name] = 1
    known = (lower in count)
    spellings[lower] = known ? spellings[lower] " | " shown : shown
    count[lower]++
  }
  NF {
    path = $0
    add(path, path)
    folders = split(path, parts, "/")
    folder = parts[1]
    for (i = 2; i < folders; i++) {
      add(folder, folder "/")
      folder = folder "/" parts[i]
    }
    if (folders > 1) add(folder, folder "/")
    if (path ~ /\.svelte\.(ts|js)$/) {
      imported = path
      sub(/\.(ts|js)$/, "", imported)
      add(imported, path " (imported as " imported ")")
    }
  }
  END {
    for (lower in count)
      if (count[lower] > 1) {
        print "differ only in letter case: " spellings[lower]
        found = 1
      }
    exit found
  }
' <<<"$paths" | sort
exit "${PIPESTATUS[0]}"
