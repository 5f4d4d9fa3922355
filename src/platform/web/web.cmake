# The browser build (emcmake cmake): the same game on WebGL, the page's input and audio, a store
# in IndexedDB and the browser's fetch. Only what emscripten ships built in is used: its ports
# would have to be downloaded.
#
# Desktop backends (SDL2, SQLite, cpp-httplib, threads) stay out; src/platform/web/ holds the
# browser's versions of the same interfaces. The header-only libraries come from the host's
# /usr/include through a folder of links, so none of the host's system headers leak in.
set(WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${WEB_HEADERS})
foreach(lib nlohmann CLI tweeny stb)
  if(NOT EXISTS ${WEB_HEADERS}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${WEB_HEADERS}/${lib} SYMBOLIC)
  endif()
endforeach()

# Assets come from a desktop build tree (its generators drew the art and sounds there).
set(TESSERA_WEB_ASSETS "${CMAKE_SOURCE_DIR}/build/assets" CACHE PATH "Assets folder packed into the page")
set(TESSERA_WEB_FONTS /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf")

set(TESSERA_WEB_FLAGS -fexceptions -mtail-call)
set(TESSERA_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Wno-deprecated-experimental-coroutine)

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
# The desktop's backends of the interfaces the browser build fills from src/platform/web/.
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX
  "/src/platform/(window|input_events)\\.cpp$|/src/platform/gfx/(font|texture_cache|sdl_renderer|renderer)\\.cpp$|/src/platform/audio/mixer_audio\\.cpp$|/src/platform/storage/|/src/platform/services/(http_transport|share_sheet|libnotify_display)\\.cpp$")

add_executable(tessera ${PLATFORM_SOURCES} ${GAME_SOURCES} ${APP_SOURCES})
target_include_directories(tessera PRIVATE src src/platform/web/compat ${WEB_HEADERS} ${WEB_HEADERS}/stb)
target_compile_options(tessera PRIVATE ${TESSERA_WARNINGS} ${TESSERA_WEB_FLAGS})
target_compile_definitions(tessera PRIVATE TESSERA_VERSION="${PROJECT_VERSION}" TESSERA_WEB=1
  $<$<BOOL:${TESSERA_DEV}>:TESSERA_DEV=1>)
set_target_properties(tessera PROPERTIES OUTPUT_NAME tessera SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(WEB_DEV_PRE)
if(TESSERA_DEV)
  set(WEB_DEV_PRE "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/page/dev.js")
endif()

# Link: WebGL 1, the page's fetch, IndexedDB under the file system, C++ exceptions (the JSON
# library's errors are caught at their boundaries) and wasm tail calls (the engine's routines
# hand control from one coroutine to the next).
target_link_options(tessera PRIVATE
  -fexceptions -mtail-call
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain']"
  "-sEXPORTED_FUNCTIONS=['_main','_tessera_web_back','_tessera_web_page_hidden','_tessera_web_font_arrived']"
  -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  "SHELL:--preload-file ${TESSERA_WEB_ASSETS}@/assets"
  "SHELL:--preload-file ${TESSERA_WEB_FONTS}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${TESSERA_WEB_FONTS}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  ${WEB_DEV_PRE}
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/page/pre.js"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/src/platform/web/page/shell.html")
# The fallback font goes beside the page, fetched only by a page that needs it.
set(TESSERA_WEB_FALLBACK_FONT /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf CACHE FILEPATH "Fallback font (CJK)")
if(EXISTS ${TESSERA_WEB_FALLBACK_FONT})
  file(COPY ${TESSERA_WEB_FALLBACK_FONT} DESTINATION ${CMAKE_BINARY_DIR}/fonts)
endif()
set_target_properties(tessera PROPERTIES SUFFIX ".html" LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/src/platform/web/page/pre.js;${CMAKE_SOURCE_DIR}/src/platform/web/page/shell.html")
