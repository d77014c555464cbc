# shellcheck shell=bash
# The update files' bytes in the Wine scenarios, as printf's %b reads them:
# the first release of each, which the game holds, and the second, which the
# update brings (of another size: the install-state probe compares sizes).
# The suite lays them out; a release made for the suite takes the second's
# digests from the same functions.
old_copy() { printf '%s 1.0\\n' "${1%.*}"; }
new_copy() { printf '%s 1.1, with fixes\\n' "${1%.*}"; }
