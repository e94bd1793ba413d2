# cmake -DRSVG=<rsvg-convert> -DSVG=<file.svg> -DPNG=<file.png> -P Rasterise.cmake
# Fails naming the source when it is missing or rsvg-convert cannot read it.
if(NOT EXISTS "${SVG}")
  message(FATAL_ERROR "Sprite source ${SVG} is missing")
endif()
execute_process(COMMAND "${RSVG}" --format=png --output "${PNG}" "${SVG}"
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  file(REMOVE "${PNG}")
  string(STRIP "${err}" err)
  message(FATAL_ERROR "Sprite source ${SVG} cannot be rasterised: ${err}")
endif()
