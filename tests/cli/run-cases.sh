#!/usr/bin/env bash
# Golden cases of haldrim-cli, one set of sibling files each in this folder:
#   NAME.args    the options, one argument a line (the input is added last)
#   NAME.isx     the input
#   NAME.vb      the ROM expected (absent: no ROM may be written)
#   NAME.err     what standard error must say, the case's folder written {DIR}
#                (absent: nothing)
#   NAME.status  the exit status expected (absent: 0)
# Every case runs twice: with -o naming the ROM, and with the ROM path derived
# from the input's name.
#   run-cases.sh HALDRIM_CLI CASE_FOLDER
set -uo pipefail
cli="$1"
cases="$2"
passed=0
failed=0

for argsfile in "$cases"/*.args; do
  name="$(basename "$argsfile" .args)"
  args=()
  while IFS= read -r line || [ -n "$line" ]; do args+=("$line"); done <"$argsfile"
  want_status=0
  [ -f "$cases/$name.status" ] && want_status="$(cat "$cases/$name.status")"
  for way in output derived; do
    work="$(mktemp -d)"
    cp "$cases/$name.isx" "$work/$name.isx"
    if [ $way = output ]; then
      rom="$work/out.vb"
      "$cli" -o "$rom" "${args[@]}" "$work/$name.isx" >"$work/stdout" 2>"$work/stderr" </dev/null
    else
      rom="$work/$name.VB"
      "$cli" "${args[@]}" "$work/$name.isx" >"$work/stdout" 2>"$work/stderr" </dev/null
    fi
    status=$?
    problems=()
    [ "$status" = "$want_status" ] || problems+=("exit status $status, expected $want_status")
    sed "s|$work|{DIR}|g" "$work/stderr" >"$work/stderr.masked"
    if [ -f "$cases/$name.err" ]; then
      cmp -s "$work/stderr.masked" "$cases/$name.err" || problems+=("stderr: $(cat "$work/stderr.masked")")
    else
      [ ! -s "$work/stderr" ] || problems+=("stderr not empty: $(cat "$work/stderr")")
    fi
    if [ -f "$cases/$name.vb" ]; then
      cmp -s "$rom" "$cases/$name.vb" || problems+=("the ROM differs from $name.vb")
    else
      [ ! -e "$rom" ] || problems+=("a ROM was written")
    fi
    if [ ${#problems[@]} -eq 0 ]; then
      echo "ok: $name ($way)"
      passed=$((passed + 1))
    else
      echo "FAIL: $name ($way): ${problems[*]}"
      failed=$((failed + 1))
    fi
    rm -rf "$work"
  done
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 0 ]
