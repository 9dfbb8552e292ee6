#!/usr/bin/env bash
# Draws the pictures of the help manual (data/Help/<language>/*.png) with the
# editor itself, offscreen, over a fresh copy of data/.
#   tools/manual-screenshots.sh [build/bin/brivane]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
brivane="${1:-$root/build/bin/brivane}"
windows=(main panel-program panel-subtitle editor-subtitle screen-parameters brightness usb-brightness)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for language in zh:Chinese en:English; do
    folder="${language%%:*}"
    rm -rf "$work/data" && cp -r "$root/data" "$work/data"
    args=()
    for window in "${windows[@]}"; do args+=(--window "$window"); done
    QT_QPA_PLATFORM=offscreen "$brivane" --data-dir "$work/data" --language "${language##*:}" \
        --screenshot "$root/data/Help/$folder" "${args[@]}"
done
