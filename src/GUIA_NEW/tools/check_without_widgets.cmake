# Run after quillaros_core is linked: fails the build when the widget-free
# library could reach Qt Widgets, through what it links (its own or what
# those bring: Qt6::Widgets defines QT_WIDGETS_LIB and adds its headers'
# folder) or through the shared library it depends on at run time.
#   USAGE   file with the library's compile definitions and include folders
#   LIBRARY the built library
#   READELF the readelf program
file(READ "${USAGE}" usage)
if(usage MATCHES "QT_WIDGETS_LIB|QtWidgets")
  message(FATAL_ERROR "quillaros_core must not use Qt Widgets; its usage requirements are:\n${usage}")
endif()
if(NOT READELF)
  # Without readelf the usage check above stands alone.
  return()
endif()
execute_process(COMMAND "${READELF}" --dynamic "${LIBRARY}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${LIBRARY}")
endif()
if(dynamic MATCHES "libQt6Widgets")
  message(FATAL_ERROR "quillaros_core must not depend on Qt Widgets:\n${dynamic}")
endif()
