# Run after the page is linked (cmake -P, from web.cmake): the page's own files compressed
# beside them (NAME.gz, and NAME.br where the brotli tool is installed), for a server that sends a
# file so when the browser accepts it: torumerika-server --play does, as do nginx (gzip_static,
# brotli_static) and Caddy (file_server precompressed); python3 -m http.server sends the plain
# files. The music is Ogg Vorbis, compressed already, and is left as it is.
#   WEB_DIR   the folder the page is served from
if(NOT IS_DIRECTORY "${WEB_DIR}")
  message(FATAL_ERROR "web_precompress.cmake: WEB_DIR (${WEB_DIR}) is not a folder")
endif()
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)

foreach(file torumerika.html torumerika.js torumerika.wasm torumerika.data torumerika-sw.js
             torumerika.webmanifest fonts/torumerika-gothic.ttf)
  set(plain ${WEB_DIR}/${file})
  if(NOT EXISTS ${plain})
    message(FATAL_ERROR "web_precompress.cmake: ${plain} is missing")
  endif()
  # -n: no name or time inside, so the same file compresses to the same bytes.
  execute_process(COMMAND ${GZIP} -9 -n -c ${plain} OUTPUT_FILE ${plain}.gz.new
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "web_precompress.cmake: gzip could not compress ${plain}")
  endif()
  file(RENAME ${plain}.gz.new ${plain}.gz)
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 11 -f -o ${plain}.br.new ${plain} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "web_precompress.cmake: brotli could not compress ${plain}")
    endif()
    file(RENAME ${plain}.br.new ${plain}.br)
  else()
    # A .br left by an earlier build would be older than its file: the server would not send it,
    # but it has no business here.
    file(REMOVE ${plain}.br)
  endif()
endforeach()
