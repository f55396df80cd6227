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

# The rooms every build compiles, and the page's own back end in place of desktop/.
torumerika_library(tm_platform FOLDERS ${TORUMERIKA_PLATFORM_ROOMS} platform/web)
get_filename_component(cp932_table_dir ${TORUMERIKA_CP932_TABLE} DIRECTORY)
# stb_image comes with emscripten (-sSTB_IMAGE links its library).
target_include_directories(tm_platform PRIVATE ${cp932_table_dir}
                           ${EMSCRIPTEN_ROOT_PATH}/third_party)

# The music the splash does not need is not in the page's .data, nor the whole Japanese face:
# the page fetches them while the splash plays (web_loading.js), the face first, from fonts/ and
# music/ beside the page. The list the page reads is written here with each file's size, for the
# progress bar.
function(torumerika_later_files out_js)
  file(GLOB music RELATIVE ${TORUMERIKA_ASSETS}/MORVELTIN CONFIGURE_DEPENDS
       ${TORUMERIKA_ASSETS}/MORVELTIN/MORVELTIN*.ogg)
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/music ${CMAKE_BINARY_DIR}/fonts)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fonts)
  file(COPY_FILE ${TORUMERIKA_WEB_FONT} ${CMAKE_BINARY_DIR}/fonts/torumerika-gothic.ttf)
  file(SIZE ${TORUMERIKA_WEB_FONT} bytes)
  set(entries
    "  {url: \"fonts/torumerika-gothic.ttf\", path: \"/fonts/torumerika-gothic.ttf\", bytes: ${bytes}},\n")
  foreach(name ${music})
    file(COPY ${TORUMERIKA_ASSETS}/MORVELTIN/${name} DESTINATION ${CMAKE_BINARY_DIR}/music)
    file(SIZE ${TORUMERIKA_ASSETS}/MORVELTIN/${name} bytes)
    string(APPEND entries
      "  {url: \"music/${name}\", path: \"/Item/MORVELTIN/${name}\", bytes: ${bytes}},\n")
  endforeach()
  file(WRITE ${out_js}.new "// Written by cmake/web.cmake: the files the page fetches after it starts.\n"
             "TORUMERIKA.laterFiles = [\n${entries}];\n")
  file(COPY_FILE ${out_js}.new ${out_js} ONLY_IF_DIFFERENT)
  file(REMOVE ${out_js}.new)
endfunction()

# The page's entry point, once the game's libraries are defined (CMakeLists.txt).
function(torumerika_web_page)
  set(web_dir ${CMAKE_SOURCE_DIR}/src/platform/web)
  set(later_js ${CMAKE_BINARY_DIR}/generated/web_later_files.js)
  torumerika_later_files(${later_js})
  # The splash starts on a face of the few glyphs its texts can hold (the frame counter, the
  # on-screen log's lines): printable ASCII, cut from the same face by fontTools' subsetter
  # (pyftsubset), run by Debian's own python3, where python3-fonttools is installed (a python3
  # of its own earlier on the PATH would not have it).
  find_program(FONTTOOLS_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  set(splash_face ${CMAKE_BINARY_DIR}/generated/torumerika-gothic-splash.ttf)
  add_custom_command(OUTPUT ${splash_face}
    COMMAND ${FONTTOOLS_PYTHON3} -m fontTools.subset ${TORUMERIKA_WEB_FONT} "--unicodes=U+0020-007E" --layout-features=*
            --output-file=${splash_face}
    DEPENDS ${TORUMERIKA_WEB_FONT} VERBATIM)
  add_custom_target(torumerika_splash_face DEPENDS ${splash_face})
  # The page's English texts, from the same catalogue as the game's.
  find_program(MSGCAT msgcat REQUIRED)
  set(texts_js ${CMAKE_BINARY_DIR}/generated/web_english_texts.js)
  add_custom_command(OUTPUT ${texts_js}
    COMMAND ${CMAKE_COMMAND} -DPO=${CMAKE_SOURCE_DIR}/po/en.po -DOUT=${texts_js} -DMSGCAT=${MSGCAT}
            -P ${CMAKE_SOURCE_DIR}/cmake/web_texts.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/po/en.po ${CMAKE_SOURCE_DIR}/cmake/web_texts.cmake VERBATIM)
  add_custom_target(web_english_texts DEPENDS ${texts_js})
  add_executable(torumerika ${CMAKE_SOURCE_DIR}/src/web_main.cpp)
  add_dependencies(torumerika torumerika_splash_face)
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
    "SHELL:--pre-js ${web_dir}/web_settings.js"
    "SHELL:--pre-js ${texts_js}"
    "SHELL:--pre-js ${web_dir}/web_texts.js"
    "SHELL:--pre-js ${web_dir}/web_page_layout.js"
    "SHELL:--pre-js ${web_dir}/web_shared_ranking.js"
    "SHELL:--pre-js ${web_dir}/web_touch.js"
    "SHELL:--pre-js ${web_dir}/web_offline.js"
    "SHELL:--pre-js ${web_dir}/web_watch.js"
    "SHELL:--pre-js ${later_js}"
    "SHELL:--pre-js ${web_dir}/web_loading.js"
    "SHELL:--preload-file ${TORUMERIKA_ASSETS}@/Item"
    "SHELL:--exclude-file */MORVELTIN/MORVELTIN*.ogg"
    "SHELL:--preload-file ${splash_face}@/fonts/torumerika-gothic-splash.ttf"
    "SHELL:--preload-file ${TORUMERIKA_ENGLISH_MO}@/locale/en/LC_MESSAGES/torumerika.mo")
  add_dependencies(torumerika catalogues web_english_texts)
  set_property(TARGET torumerika APPEND PROPERTY LINK_DEPENDS
    ${web_dir}/torumerika.html ${web_dir}/web_page.js ${web_dir}/web_settings.js
    ${web_dir}/web_page_layout.js ${web_dir}/web_shared_ranking.js ${web_dir}/web_touch.js
    ${web_dir}/web_offline.js ${web_dir}/web_offline_worker.js ${web_dir}/torumerika.webmanifest
    ${web_dir}/web_watch.js ${later_js} ${web_dir}/web_loading.js ${splash_face} ${texts_js}
    ${web_dir}/web_texts.js ${web_dir}/torumerika.en.webmanifest)
  # Beside the page: its manifest and its service worker, named by this release's files; then
  # the page's own files compressed beside them, for servers that send them so.
  add_custom_command(TARGET torumerika POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DWEB_DIR=$<TARGET_FILE_DIR:torumerika> -DSOURCE_DIR=${web_dir}
            -P ${CMAKE_SOURCE_DIR}/cmake/web_offline_files.cmake
    COMMAND ${CMAKE_COMMAND} -DWEB_DIR=$<TARGET_FILE_DIR:torumerika>
            -P ${CMAKE_SOURCE_DIR}/cmake/web_precompress.cmake
    VERBATIM)
endfunction()
