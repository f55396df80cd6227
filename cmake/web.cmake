# The web page: the same game with the web back end (src/platform/web/), built with emscripten.
# ./scripts/web.sh sets the three inputs below from a native build and Debian's fonts.
#   TORUMERIKA_ASSETS        folder of the game's pictures, music and effects (becomes /Item)
#   TORUMERIKA_CP932_TABLE   the table written by the native tools/cp932_table
#   TORUMERIKA_WEB_FONT      the Japanese face the page bundles
set(TORUMERIKA_ASSETS "" CACHE PATH "The game's pictures, music and effects")
set(TORUMERIKA_CP932_TABLE "" CACHE FILEPATH "cp932_table.inc from the native build")
set(TORUMERIKA_WEB_FONT "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"
    CACHE FILEPATH "The Japanese face the page bundles")
foreach(input TORUMERIKA_ASSETS TORUMERIKA_CP932_TABLE TORUMERIKA_WEB_FONT)
  if(NOT EXISTS "${${input}}")
    message(FATAL_ERROR "${input} (${${input}}) does not exist; ./scripts/web.sh sets it")
  endif()
endforeach()

# The desktop's window, mixer, decoders and iconv stay out; the web folder brings their calls.
file(GLOB web_platform_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/platform/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/render/*.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/headless/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
foreach(desktop_only cp932_iconv.cpp game_files.cpp key_names.cpp png_file.cpp player_settings.cpp
                     render/gl_context.cpp
                     render/font_store.cpp render/picture_file.cpp render/surface_pixels.cpp)
  list(REMOVE_ITEM web_platform_sources ${CMAKE_SOURCE_DIR}/src/platform/${desktop_only})
endforeach()
add_library(tm_platform STATIC ${web_platform_sources})
target_include_directories(tm_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
get_filename_component(cp932_table_dir ${TORUMERIKA_CP932_TABLE} DIRECTORY)
# stb_image comes with emscripten (-sSTB_IMAGE links its library).
target_include_directories(tm_platform PRIVATE ${cp932_table_dir}
                           ${EMSCRIPTEN_ROOT_PATH}/third_party)

function(torumerika_web_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
torumerika_web_library(tm_audio audio tm_platform)
torumerika_web_library(tm_stage stage tm_platform)
torumerika_web_library(tm_frontend frontend tm_stage tm_audio tm_platform)
torumerika_web_library(tm_game game tm_stage tm_audio tm_platform)
torumerika_web_library(tm_records records tm_frontend tm_stage tm_audio tm_platform)
torumerika_web_library(tm_app app tm_records tm_game tm_frontend tm_stage tm_audio tm_platform)

set(web_dir ${CMAKE_SOURCE_DIR}/src/platform/web)
add_executable(torumerika ${CMAKE_SOURCE_DIR}/src/main.cpp)
set_target_properties(torumerika PROPERTIES SUFFIX ".html")
target_link_libraries(torumerika PRIVATE tm_app)
target_link_options(torumerika PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
  -sSTB_IMAGE=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sMINIFY_HTML=0
  "SHELL:--shell-file ${web_dir}/torumerika.html"
  "SHELL:--pre-js ${web_dir}/web_page.js"
  "SHELL:--preload-file ${TORUMERIKA_ASSETS}@/Item"
  "SHELL:--preload-file ${TORUMERIKA_WEB_FONT}@/fonts/torumerika-gothic.ttf")
set_property(TARGET torumerika APPEND PROPERTY LINK_DEPENDS
  ${web_dir}/torumerika.html ${web_dir}/web_page.js)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/command_line.cpp PROPERTIES
  COMPILE_DEFINITIONS "TORUMERIKA_VERSION=\"${PROJECT_VERSION} (web)\"")
