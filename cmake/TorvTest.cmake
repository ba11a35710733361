# torv_add_test(SOURCE file [NAME name] [EXTRA sources...] [LIBS libs...] [TIMEOUT seconds])
# Registers one Qt Test executable with CTest, headless, with a time-out.
function(torv_add_test)
  cmake_parse_arguments(T "" "SOURCE;NAME;TIMEOUT" "EXTRA;LIBS" ${ARGN})
  if(NOT T_NAME)
    get_filename_component(T_NAME ${T_SOURCE} NAME_WE)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCE} ${T_EXTRA})
  target_link_libraries(${T_NAME} PRIVATE torv_testsupport ${T_LIBS})
  add_dependencies(${T_NAME} torv_installed_files torv)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false")
endfunction()
