#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Fails, naming the program and the library, when one of the programs needs
# a Qt library other than those of the modules listed.
#
#   check-qt-libraries.sh MODULE[,MODULE...] PROGRAM...
#
# A module is named as in Qt6::Core: Core, Test. With "" for the modules,
# the programs may need no Qt library at all.
set -euo pipefail
IFS=, read -r -a modules <<< "$1"
shift
allowed=()
for module in "${modules[@]}"; do
    allowed+=("libQt6$module.so.6")
done

status=0
for program in "$@"; do
    while read -r library; do
        case " ${allowed[*]} " in
            *" $library "*) ;;
            *) echo "$(basename "$program") needs $library, beyond ${allowed[*]:-no Qt library}" >&2
               status=1 ;;
        esac
    done < <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(libQt6[^]]*\)\]/\1/p')
done
exit $status
