# Writes the page's table of English texts from po/en.po (cmake -P, from web.cmake):
#   PO    po/en.po
#   OUT   the script the page runs (TORUMERIKA.englishTexts = {japanese: english, ...})
#   MSGCAT  Debian's msgcat, which writes every entry on one line each for msgid and msgstr
# A PO string is a C string, and a JavaScript string takes its escapes (\n, \", \\) as they are.
execute_process(COMMAND ${MSGCAT} --no-wrap --no-location --use-first ${PO}
                OUTPUT_VARIABLE po RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "web_texts.cmake: msgcat cannot read ${PO}")
endif()
# A semicolon would split CMake's list: it travels as JavaScript's \u003b.
string(REPLACE ";" "\\u003b" po "${po}")
string(REGEX MATCHALL "\nmsgid \"[^\n]*\"\nmsgstr \"[^\n]*\"" entries "\n${po}")
set(table "")
foreach(entry ${entries})
  string(REGEX REPLACE "^\nmsgid (\"[^\n]*\")\nmsgstr (\"[^\n]*\")$" "\\1: \\2" pair "${entry}")
  if(NOT pair MATCHES "^\"\": " AND NOT pair MATCHES ": \"\"$")
    string(APPEND table "  ${pair},\n")
  endif()
endforeach()
file(WRITE ${OUT}.new "// Written by cmake/web_texts.cmake from po/en.po: the page's texts in English.\n"
           "TORUMERIKA.englishTexts = {\n${table}};\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
