# The release build in build/release that scripts/run and scripts/screenshot
# start the program from; both source this file.

release_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
release_program=$release_root/build/release/src/app/orvella

# build_release: installs what is missing, then builds the program alone (no
# tests, no benchmarks) as $release_program.
build_release() {
    local dir=$release_root/build/release
    "$release_root/scripts/install-deps"
    cmake -S "$release_root" -B "$dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release \
        -DORVELLA_BUILD_TESTS=OFF \
        -DORVELLA_BUILD_BENCH=OFF >/dev/null
    cmake --build "$dir" --target orvella --parallel "$(nproc)"
}
