# Run by CPack in its staging folder before it makes the package: strips every
# program as Debian's dh_strip does, the symbols and also the compiler's
# .comment and .note sections, which a plain strip leaves in.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file ${files})
  file(READ ${file} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")  # \x7fELF
    execute_process(
      COMMAND ${CPACK_NUMBRADO_STRIP} --remove-section=.comment --remove-section=.note ${file}
      COMMAND_ERROR_IS_FATAL ANY)
    message(STATUS "stripped ${file}")
  endif()
endforeach()
