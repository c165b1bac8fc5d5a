#!/usr/bin/env bash
# Regenerates tests/data/legacy/olddata/ with Mono's BinaryFormatter (Debian: mono-mcs,
# mono-runtime). Only the generated files are kept; the tests never need Mono.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../tests/data/legacy/olddata"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The assembly's name is the library name the records carry, as in the earlier version.
mcs -out:"$work/Assembly-CSharp.exe" "$here/LegacyFixtures.cs"
rm -rf "$out"
mono "$work/Assembly-CSharp.exe" "$out"
ls -l "$out"
