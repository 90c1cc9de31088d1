# Run after quillomar.dll's 32-bit link (api/CMakeLists.txt): makes the import library that C
# callers link with again. The DLL exports its __stdcall entries by plain names (--kill-at), but
# a C caller's compiler still asks for the decorated ones (_imp__quillomar_scrub@20), which the
# linker's own import library, written after the names were cut, no longer has. dlltool writes
# one whose symbols keep the decoration while each import names the plain export.
#   cmake -DDEF=... -DDLL_NAME=... -DDLLTOOL=... -DIMPORT_LIBRARY=... -P StdcallImportLibrary.cmake
# DEF is the export list the linker wrote (--output-def): with --kill-at each line reads
# "name = name@bytes @ordinal".
file(STRINGS ${DEF} lines)
set(decorated "EXPORTS\n")
foreach(line ${lines})
  if(line MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*) = ([A-Za-z_][A-Za-z0-9_]*@[0-9]+)")
    string(APPEND decorated "    ${CMAKE_MATCH_2}\n")
  elseif(line MATCHES "^[ \t]+[^ \t]")
    message(FATAL_ERROR "${DEF}: an export without its __stdcall decoration: '${line}'")
  endif()
endforeach()
set(decorated_def ${DEF}.decorated)
file(WRITE ${decorated_def} "${decorated}")
execute_process(
  COMMAND ${DLLTOOL} --kill-at --input-def ${decorated_def} --dllname ${DLL_NAME}
          --output-lib ${IMPORT_LIBRARY}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} could not write ${IMPORT_LIBRARY} (exit ${result})")
endif()
