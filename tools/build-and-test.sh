#!/usr/bin/env bash
# Installs what the tests need, builds the tool and its tests and runs them.
# With SANITIZE=1 the build uses AddressSanitizer and UndefinedBehaviorSanitizer.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${tool_packages[@]}" "${test_packages[@]}"

if [ "${SANITIZE:-0}" = 1 ]; then
    build_dir="$repo_dir/build-sanitize"
    build "$build_dir" -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$repo_dir/tools/toolkit-leaks.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
    build_dir="$repo_dir/build"
    build "$build_dir" -DBUILD_TESTING=ON
fi

ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
