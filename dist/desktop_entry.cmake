# Writes the plain install's desktop entry at install time, when the prefix is known
# (`cmake --install --prefix` may differ from the configured one): the program by its full
# path, since the prefix's bin/ need not be on the session's PATH.
#   SANPO_DESKTOP_TEMPLATE, SANPO_DESKTOP_OUT, SANPO_BINDIR, SANPO_APPLICATIONS_DIR
set(program "${SANPO_BINDIR}")
if(NOT IS_ABSOLUTE "${program}")
  set(program "${CMAKE_INSTALL_PREFIX}/${program}")
endif()
set(program "${program}/sanpo")

# A desktop entry's value is one line: a path with a line break in it cannot be named.
if(program MATCHES "[\n\r]")
  message(FATAL_ERROR "sanpo: the install prefix has a line break; the desktop entry cannot name '${program}'")
endif()

# The Exec key's own quoting: a path with a reserved character goes in double quotes,
# with ", `, $ and \ escaped; then \ is escaped once more as the key is a string, and %
# is doubled so that it is no field code.
if(program MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "%" "%%" program "${program}")

set(SANPO_EXEC "${program}")
configure_file("${SANPO_DESKTOP_TEMPLATE}" "${SANPO_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${SANPO_APPLICATIONS_DIR}" TYPE FILE FILES "${SANPO_DESKTOP_OUT}")
