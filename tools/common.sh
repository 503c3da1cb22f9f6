# Shared steps of the set-up scripts: install Debian packages, configure and build.
set -euo pipefail

repo_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

tool_packages=(build-essential cmake qtbase5-dev libqt5serialport5-dev fonts-noto-cjk)
test_packages=(xvfb libxcb1-dev)

# Installs the packages that are not installed yet; with none missing it
# needs neither the network nor root.
install_packages() {
    local missing=() package
    for package in "$@"; do
        if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# build <build dir> [extra cmake arguments...]
build() {
    local dir="$1"
    shift
    cmake -S "$repo_dir" -B "$dir" -DHART_WARNINGS_AS_ERRORS=ON "$@"
    cmake --build "$dir" --parallel "$(nproc)"
}
