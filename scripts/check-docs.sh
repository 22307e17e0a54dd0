#!/usr/bin/env bash
# Every option that haldrim-cli --help lists must be documented in the man page and the README.
# The man page's source is read: the build only fills in its version.
set -euo pipefail
cli=$1; top=$2
status=0
options=$("$cli" --help | grep -oE '^ +-[A-Za-z], --[a-z-]+' | sed 's/^ *//')
[ -n "$options" ] || { echo "no options found in --help"; exit 1; }
while IFS= read -r pair; do
  short=${pair%%,*}; long=${pair##* }
  man_long=$(printf '%s' "$long" | sed 's/-/\\\\-/g')
  grep -q -- "$man_long" "$top/docs/haldrim-cli.1.in" && grep -q -- "\\\\$short" "$top/docs/haldrim-cli.1.in" \
    || { echo "man page lacks $pair"; status=1; }
  grep -q -- "$short, $long" "$top/README.md" || { echo "README lacks $pair"; status=1; }
done <<< "$options"
echo "checked $(wc -l <<< "$options") options"
exit $status
