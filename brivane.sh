#!/usr/bin/env bash
# Brivane set-up: installs what is missing, builds, and runs the editor or the tests.
#   ./brivane.sh run [editor arguments]   install, build and start the editor
#   ./brivane.sh test                     install, build and run every test
#   ./brivane.sh build                    install and build only
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$root/build"
data_dir="${BRIVANE_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/brivane}"

packages=(build-essential cmake ninja-build pkg-config ccache iproute2
          qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-qpa-plugins libgl-dev
          qt6-image-formats-plugins libfreexl-dev
          libpugixml-dev libgtest-dev libgmock-dev libbenchmark-dev
          qt6-translations-l10n fonts-wqy-zenhei xvfb xauth
          dbus-daemon python3-dbusmock p7zip-full
          libqt6sql6-sqlite libqt6sql6-psql postgresql postgresql-common
          qt6-httpserver-dev qt6-websockets-dev openssl curl chromium chromium-driver python3-selenium)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_all() {
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --parallel "$(nproc)"
}

# Runs a command in a private network namespace that has nothing but loopback, so
# that a test sending anywhere else meets "network unreachable" instead of a
# network. Without namespaces (no privileges, no user namespaces, no `ip`) it says
# so and runs the command as it is.
run_on_loopback_only() {
    local enter
    for enter in "unshare --net" "unshare --user --map-root-user --net"; do
        if $enter sh -c 'ip link set lo up' 2>/dev/null; then
            $enter sh -c 'ip link set lo up && exec "$@"' sh "$@"
            return
        fi
    done
    echo "brivane.sh: no private network namespace available (unshare --net failed);" \
         "the tests run on this machine's network" >&2
    "$@"
}

# The operator's data directory is seeded from data/ the first time; files already
# there (the configuration, the working project) are never overwritten.
seed_data_dir() {
    mkdir -p "$data_dir"
    cp -rn "$root/data/." "$data_dir/"
}

command="${1:-run}"
[ $# -gt 0 ] && shift
case "$command" in
    run)
        install_missing
        build_all
        seed_data_dir
        exec "$build/bin/brivane" --data-dir "$data_dir" "$@"
        ;;
    test)
        install_missing
        build_all
        cd "$build"
        run_on_loopback_only env QT_QPA_PLATFORM=offscreen \
            ctest --output-on-failure --timeout 300 -j "$(nproc)" "$@"
        ;;
    build)
        install_missing
        build_all
        ;;
    *)
        echo "usage: $0 run|test|build" >&2
        exit 2
        ;;
esac
