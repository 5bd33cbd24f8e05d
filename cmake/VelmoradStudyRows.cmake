# Writes the accuracy study's rows (docs/accuracy/field-solver.csv without
# its comment lines) as a script the help page loads, so that its form reads
# the very table the help's charts and figures come from.
#   set(CSV field-solver.csv) set(OUT study-rows.js) include(VelmoradStudyRows)
file(STRINGS "${CSV}" velmorad_rows REGEX "^[^#]")
set(velmorad_text "")
foreach(velmorad_row IN LISTS velmorad_rows)
    # Names, numbers and commas only: nothing that needs escaping in a string.
    if(NOT velmorad_row MATCHES "^[A-Za-z0-9_.,+-]*$")
        message(FATAL_ERROR "${CSV}: a row holds more than names and numbers: ${velmorad_row}")
    endif()
    string(APPEND velmorad_text "${velmorad_row}\\n")
endforeach()
file(WRITE "${OUT}" "// The accuracy study's table, copied from docs/accuracy/field-solver.csv by the build.\n"
                    "var velmoradStudyTable = \"${velmorad_text}\";\n")
