#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# Runs shellcheck over the project's shell scripts: scripts/, CI's .ci/run,
# the tests' scripts, the package's maintainer scripts and its autopkgtest.
# Any finding, of whatever severity, fails; a line that means what the
# checker doubts says so in a "shellcheck disable=" comment with the
# reason. .shellcheckrc lets it
# follow the helpers that the scripts source from their own folder.
set -euo pipefail
. "$(dirname "$0")/common.sh"

scripts/install-deps.sh --check shellcheck
mapfile -t shell_scripts < <(git ls-files 'scripts/*.sh' 'tests/*.sh' .ci/run debian/preinst debian/postinst debian/postrm 'debian/tests/*' ':!debian/tests/control')
shellcheck "${shell_scripts[@]}"
echo "shellcheck finds nothing in the ${#shell_scripts[@]} shell scripts."
