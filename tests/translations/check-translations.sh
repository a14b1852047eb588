#!/usr/bin/env bash
# Collects the texts of the sources with lupdate into a copy of each
# translation and fails when any text has no finished translation there
# (a text added or changed without its translation) or when the translation
# keeps texts the sources no longer have.
#
# check-translations.sh LUPDATE SOURCE_DIR TS_FILE... -- LUPDATE_OPTION...
set -euo pipefail

lupdate=$1
sources=$2
shift 2
ts_files=()
while (($# > 0)) && [[ $1 != -- ]]; do
    ts_files+=("$1")
    shift
done
shift || true

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
for ts in "${ts_files[@]}"; do
    copy=$scratch/$(basename "$ts")
    cp "$ts" "$copy"
    "$lupdate" "$@" "$sources" -ts "$copy" >"$scratch/lupdate.log" 2>&1 || {
        cat "$scratch/lupdate.log" >&2
        exit 1
    }
    # Unfinished entries are new or changed texts; vanished and obsolete ones
    # are translations of texts that are gone.
    if grep -q 'type="unfinished"\|type="vanished"\|type="obsolete"' "$copy"; then
        echo "$(basename "$ts") is not up to date with the sources:" >&2
        # Each flagged message with its source text.
        awk '/<source>/ { source = $0 } /type="(unfinished|vanished|obsolete)"/ { print "  " source " " $0 }' \
            "$copy" | sed -e 's/ *<source>/  /' -e 's/<\/source>//' >&2
        echo "Run: cmake --build BUILD_DIR --target update_translations, then translate the new texts." >&2
        status=1
    fi
    # lupdate must have found the texts at all: an empty run would pass.
    if ! grep -q '<message' "$copy"; then
        echo "$(basename "$ts"): lupdate found no texts in $sources" >&2
        status=1
    fi
done
exit $status
