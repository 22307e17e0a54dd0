#!/usr/bin/env bash
# Golden cases of haldrim-cli, one set of sibling files each in this folder:
#   NAME.args    the options, one argument a line (the input is added last)
#   NAME.isx     the input, or NAME.elf; or, made at test time by isxgen,
#   NAME.EXT.gen isxgen's arguments (one a line) that write the input NAME.EXT;
#                or NAME.EXT.from, the name of another case's input that this
#                case reads as NAME.EXT
#   NAME.vb      the ROM expected (absent: no ROM may be written)
#   NAME.err     what standard error must say, the case's folder written {DIR}
#                (absent: nothing)
#   NAME.out     what standard output (the display) must say, the ROM's path
#                written {ROM} and the folder {DIR} (absent: not compared)
#   NAME.status  the exit status expected (absent: 0)
# Every case runs twice: with -o naming the ROM, and with the ROM path derived
# from the input's name.
#   run-cases.sh HALDRIM_CLI CASE_FOLDER [ISXGEN]
set -uo pipefail
cli="$1"
cases="$2"
isxgen="${3:-}"
passed=0
failed=0

for argsfile in "$cases"/*.args; do
  name="$(basename "$argsfile" .args)"
  args=()
  while IFS= read -r line || [ -n "$line" ]; do args+=("$line"); done <"$argsfile"
  want_status=0
  [ -f "$cases/$name.status" ] && want_status="$(cat "$cases/$name.status")"
  input=""
  source=""
  gen=()
  for ext in isx elf; do
    if [ -f "$cases/$name.$ext" ]; then
      input="$name.$ext"
      source="$cases/$input"
    elif [ -f "$cases/$name.$ext.from" ]; then
      input="$name.$ext"
      source="$cases/$(cat "$cases/$name.$ext.from")"
    elif [ -f "$cases/$name.$ext.gen" ]; then
      input="$name.$ext"
      while IFS= read -r line || [ -n "$line" ]; do gen+=("$line"); done <"$cases/$name.$ext.gen"
    fi
  done
  if [ -z "$input" ] || { [ ${#gen[@]} -gt 0 ] && [ -z "$isxgen" ]; } || { [ -n "$source" ] && [ ! -f "$source" ]; }; then
    echo "FAIL: $name: no input (NAME.isx, NAME.elf, NAME.EXT.from naming one, or NAME.EXT.gen and the path of isxgen)"
    failed=$((failed + 1))
    continue
  fi
  for way in output derived; do
    work="$(mktemp -d)"
    if [ ${#gen[@]} -gt 0 ]; then
      "$isxgen" "${gen[@]}" "$work/$input" || echo "isxgen ${gen[*]} failed" >&2
    else
      cp "$source" "$work/$input"
    fi
    if [ $way = output ]; then
      rom="$work/out.vb"
      "$cli" -o "$rom" "${args[@]}" "$work/$input" >"$work/stdout" 2>"$work/stderr" </dev/null
    else
      rom="$work/$name.VB"
      "$cli" "${args[@]}" "$work/$input" >"$work/stdout" 2>"$work/stderr" </dev/null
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
    if [ -f "$cases/$name.out" ]; then
      sed "s|$rom|{ROM}|g; s|$work|{DIR}|g" "$work/stdout" >"$work/stdout.masked"
      cmp -s "$work/stdout.masked" "$cases/$name.out" || problems+=("stdout: $(head -c 2000 "$work/stdout.masked")")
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
