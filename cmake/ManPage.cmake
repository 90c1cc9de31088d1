# Makes the man page of the Linux package from the command-string reference: a title, NAME and
# SYNOPSIS of its own before the reference's text, turned into roff by go-md2man.
#   cmake -DGO_MD2MAN=... -DREFERENCE=docs/command-string.md -DOUTPUT=Quillomar.1
#         -DVERSION=1.4.0 -P ManPage.cmake
foreach(variable GO_MD2MAN REFERENCE OUTPUT VERSION)
  if(NOT ${variable})
    message(FATAL_ERROR "ManPage.cmake needs -D${variable}=...")
  endif()
endforeach()

# The date a build of the same sources gives again (SOURCE_DATE_EPOCH, as reproducible builds
# set it), else today's.
string(TIMESTAMP date "%Y-%m-%d" UTC)
file(READ ${REFERENCE} reference)
set(page "% QUILLOMAR 1 \"${date}\" \"Quillomar ${VERSION}\" \"Quillomar manual\"

# NAME

Quillomar - scrub a block of text for a calling script

# SYNOPSIS

**Quillomar** *COMMAND-STRING*

**Quillomar** **--help** | **-h** | **/?** | **--version**

# DESCRIPTION

Quillomar reads *RawData.txt* from the folder that holds it, cuts the window of the text that
the command string chooses, applies its replacement pairs, writes *ModData.txt* and leaves
\"SUCCESS\", or \"ERROR\" and the reason, in *ScrubSemaphore.txt*. Its exit code is always 0:
the status file tells the outcome. The rest of this page is the command-string reference.

${reference}")
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(WRITE ${OUTPUT}.md "${page}")
execute_process(COMMAND ${GO_MD2MAN} -in ${OUTPUT}.md -out ${OUTPUT}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
file(REMOVE ${OUTPUT}.md)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "go-md2man could not make ${OUTPUT}: ${errors}")
endif()
