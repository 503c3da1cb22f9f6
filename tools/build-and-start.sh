#!/usr/bin/env bash
# Installs what the tool needs, builds it and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${tool_packages[@]}"
build "$repo_dir/build" -DBUILD_TESTING=OFF
exec "$repo_dir/build/window/hart_config" "$@"
