# Who makes Numbrado and its version, once for every Windows file that names
# them: the version resources of Numbrado.exe and numbrado-cli.exe (through
# the header written here) and the installer's (packaging/windows).
# Included by res/win32 and packaging/windows.
set(NUMBRADO_COMPANY "Quillmoor")
set(NUMBRADO_PRODUCT "Numbrado")
set(NUMBRADO_COPYRIGHT "Copyright (c) 2026 The Numbrado developers")  # as LICENSE says
# A minor version of 04 shows as "04" in the text and as 4 in the numbers
# (the leading zero dropped, or the resource compiler would read octal).
math(EXPR NUMBRADO_VERSION_MAJOR "${PROJECT_VERSION_MAJOR}")
math(EXPR NUMBRADO_VERSION_MINOR "${PROJECT_VERSION_MINOR}")
set(NUMBRADO_VERSION_QUAD "${NUMBRADO_VERSION_MAJOR}.${NUMBRADO_VERSION_MINOR}.0.0")

# windres hands command-line defines to its preprocessor through a shell that
# eats quotes, so the strings come in a header. The manifest names the
# version too; windres finds it on the same include path.
set(NUMBRADO_VERSION_HEADER_DIR ${PROJECT_BINARY_DIR}/res/win32/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/NumbradoVersionInfo.h.in
               ${NUMBRADO_VERSION_HEADER_DIR}/NumbradoVersionInfo.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Numbrado.manifest.in
               ${NUMBRADO_VERSION_HEADER_DIR}/Numbrado.manifest @ONLY)

# Compiles RC_FILE (which includes VersionInfo.rc) into the program TARGET,
# which may be defined in another folder.
function(numbrado_add_version_resource target rc_file)
  target_sources(${target} PRIVATE ${rc_file})
  target_include_directories(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:RC>:${NUMBRADO_VERSION_HEADER_DIR}>
    $<$<COMPILE_LANGUAGE:RC>:${CMAKE_CURRENT_FUNCTION_LIST_DIR}>)
endfunction()
