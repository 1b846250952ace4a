#!/bin/sh
# Writes the linker dynamic list of what the program exports to the chart module: every symbol the
# module's archives use without defining (functions and data of the layers below them) and every
# symbol they share by vague linkage with state (static locals of inline functions, vtables, typeinfo,
# template statics), so that the module binds to the program's one copy of each.
# Usage: ModuleSymbols.sh <nm> <output> <archive>...
nm_tool="$1"
out="$2"
shift 2
{
  echo "{"
  "$nm_tool" "$@" 2>/dev/null | awk '$1 == "U" { print "  " $2 ";" } $2 == "u" || $2 == "V" { print "  " $3 ";" }' | sort -u
  echo "};"
} > "$out.tmp" && mv "$out.tmp" "$out"
