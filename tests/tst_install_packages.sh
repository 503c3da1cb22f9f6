#!/usr/bin/env bash
# install_packages of the set-up scripts, with stand-ins for dpkg-query,
# apt-get and sudo: installed packages are left alone, and only the missing
# ones are installed, after one update.
# Usage: tst_install_packages.sh <tools/common.sh>
set -euo pipefail

stubs="$(mktemp -d)"
trap 'rm -rf "$stubs"' EXIT
export APT_LOG="$stubs/apt.log"

cat >"$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package="${!#}"
for installed in $INSTALLED; do
    if [ "$installed" = "$package" ]; then
        printf 'install ok installed'
        exit 0
    fi
done
echo "dpkg-query: no packages found matching $package" >&2
exit 1
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$APT_LOG"
STUB
cat >"$stubs/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
chmod +x "$stubs"/*
export PATH="$stubs:$PATH"

source "$1"

# expect_apt <installed packages> <expected apt-get calls> -- <packages asked for...>
expect_apt() {
    export INSTALLED="$1"
    local expected="$2"
    shift 3
    : >"$APT_LOG"
    install_packages "$@"
    if [ "$(cat "$APT_LOG")" != "$expected" ]; then
        echo "FAIL: installed '$INSTALLED', asked for '$*'" >&2
        echo "expected: $expected" >&2
        echo "got:      $(cat "$APT_LOG")" >&2
        exit 1
    fi
}

expect_apt "cmake xvfb libxcb1-dev" "" -- cmake xvfb libxcb1-dev
expect_apt "cmake" $'apt-get update\napt-get install -y --no-install-recommends xvfb libxcb1-dev' \
    -- cmake xvfb libxcb1-dev
expect_apt "" $'apt-get update\napt-get install -y --no-install-recommends cmake xvfb' -- cmake xvfb
echo "PASS"
