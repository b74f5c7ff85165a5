# Copies the page's files into SITE_DIR beside numbrado.js and numbrado.wasm
# and writes sw.js with each file's hash and a cache name made from them all.
file(GLOB files RELATIVE ${PAGE_DIR} ${PAGE_DIR}/*)
list(REMOVE_ITEM files sw.js)
foreach(file ${files})
  configure_file(${PAGE_DIR}/${file} ${SITE_DIR}/${file} COPYONLY)
endforeach()
configure_file(${ICON} ${SITE_DIR}/icon.png COPYONLY)

# The style sheet goes into the page itself: a phone on a slow network paints
# the page with its first response instead of waiting for one more. The file
# stays beside it for anything that links it.
# What goes into the page goes without its comments and indentation: the
# first response should hold the first tickets within the first round
# trip's bytes. A line break stays wherever there was white space, so
# nothing that needs a space between two words loses it (and no line of the
# page is inside a <pre>).
file(READ ${PAGE_DIR}/style.css style)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/\n?" "" style "${style}")
string(REGEX REPLACE "\n[ \t]+" "\n" style "${style}")
file(READ ${SITE_DIR}/index.html html)
string(REGEX REPLACE "<!--([^-]|-[^-])*-->\n?" "" html "${html}")
string(REGEX REPLACE "\n[ \t]+" "\n" html "${html}")
string(REPLACE "<link rel=\"stylesheet\" href=\"style.css\">" "<style>\n${style}</style>" html "${html}")

# page.js comes with the two small modules it imports, each in a scope of
# its own that gives page.js the names it imports: on a phone each file is
# one more connection to open. The files stay beside it.
file(READ ${PAGE_DIR}/page.js page)
foreach(module reader printshare)
  string(REGEX MATCH "import {([^}]*)} from '\\./${module}\\.js';\n" found "${page}")
  if(NOT found)
    message(FATAL_ERROR "page.js no longer imports ${module}.js as StageSite.cmake expects")
  endif()
  set(names "${CMAKE_MATCH_1}")
  file(READ ${PAGE_DIR}/${module}.js code)
  string(REGEX REPLACE "(^|\n)export " "\\1" code "${code}")
  if(code MATCHES "(^|\n)(import|export)[ {]")
    message(FATAL_ERROR "${module}.js imports or exports in a way StageSite.cmake cannot put into page.js")
  endif()
  string(REPLACE "${found}" "const {${names}} = (() => {\n${code}\nreturn {${names}};\n})();\n" page "${page}")
endforeach()
if(page MATCHES "(^|\n)import [^(]")
  message(FATAL_ERROR "page.js imports what StageSite.cmake does not put into it")
endif()
file(WRITE ${SITE_DIR}/page.js "${page}")

# first.js goes into the page with the first tickets' module in its string
# (FIRST_MODULE, module-string.py's text): they come with the page's first
# response. Staged without one, the page leaves its start to page.js.
file(READ ${PAGE_DIR}/first.js first)
string(REGEX REPLACE "(^|\n) *//[^\n]*" "" first "${first}")
string(FIND "${first}" "'(the first module)'" at)
if(at LESS 0)
  message(FATAL_ERROR "first.js no longer holds the module's place as StageSite.cmake expects")
endif()
if(DEFINED FIRST_MODULE)
  file(READ ${FIRST_MODULE} module)
  string(REPLACE "'(the first module)'" "'${module}'" first "${first}")
endif()
if(first MATCHES "</script" OR first MATCHES "<!--")
  message(FATAL_ERROR "first.js holds what cannot go into index.html as it is")
endif()
set(tag "<script src=\"first.js\"></script>")
string(FIND "${html}" "${tag}" at)
if(at LESS 0)
  message(FATAL_ERROR "index.html no longer loads first.js as StageSite.cmake expects")
endif()
string(REPLACE "${tag}" "<script>\n${first}</script>" html "${html}")
file(WRITE ${SITE_DIR}/index.html "${html}")

# Everything the site holds, the tools' module included, so that they too work
# offline; the page itself is also asked for as the folder ("./").
file(GLOB cached LIST_DIRECTORIES false RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(REMOVE_ITEM cached sw.js)
list(FILTER cached EXCLUDE REGEX "^\\.")
list(SORT cached)
set(hashes "")
set(entries "")
foreach(file ${cached})
  file(SHA256 ${SITE_DIR}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  list(APPEND entries "  './${file}': '${hash}'")
  if(file STREQUAL "index.html")
    list(APPEND entries "  './': '${hash}'")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN entries ",\n" NUMBRADO_CACHED_FILES)
set(NUMBRADO_CACHE_VERSION ${version})
configure_file(${PAGE_DIR}/sw.js ${SITE_DIR}/sw.js @ONLY)
