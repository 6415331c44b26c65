# The installed locations that the core library records (ZLibraryInfo's built-in paths),
# from this build's installation prefix and GNU install folders. Included by the core
# library, which writes them into a generated source, and by its tests.
include(GNUInstallDirs)
set(ZO_PATH_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(ZO_PATH_DOCUMENTATION "${CMAKE_INSTALL_FULL_DATAROOTDIR}/doc/zo5")
set(ZO_PATH_HEADERS "${CMAKE_INSTALL_FULL_INCLUDEDIR}/zo5")
set(ZO_PATH_LIBRARIES "${CMAKE_INSTALL_FULL_LIBDIR}")
set(ZO_PATH_LIBRARY_EXECUTABLES "${CMAKE_INSTALL_FULL_LIBEXECDIR}/zo5")
set(ZO_PATH_BINARIES "${CMAKE_INSTALL_FULL_BINDIR}")
set(ZO_PATH_PLUGINS "${CMAKE_INSTALL_FULL_LIBDIR}/zo5/plugins")
set(ZO_PATH_IMPORTS "${CMAKE_INSTALL_FULL_LIBDIR}/zo5/imports")
set(ZO_PATH_ZML2_IMPORTS "${CMAKE_INSTALL_FULL_LIBDIR}/zo5/zml")
set(ZO_PATH_ARCH_DATA "${CMAKE_INSTALL_FULL_LIBDIR}/zo5")
set(ZO_PATH_DATA "${CMAKE_INSTALL_FULL_DATADIR}/zo5")
set(ZO_PATH_TRANSLATIONS "${CMAKE_INSTALL_FULL_DATADIR}/zo5/translations")
set(ZO_PATH_EXAMPLES "${CMAKE_INSTALL_FULL_LIBDIR}/zo5/examples")
set(ZO_PATH_TESTS "${CMAKE_INSTALL_FULL_LIBDIR}/zo5/tests")
set(ZO_PATH_NAMES PREFIX DOCUMENTATION HEADERS LIBRARIES LIBRARY_EXECUTABLES BINARIES PLUGINS
    IMPORTS ZML2_IMPORTS ARCH_DATA DATA TRANSLATIONS EXAMPLES TESTS)
# Each record holds 511 bytes of path and its terminating zero; the generated source
# quotes the paths as they stand.
foreach(var ${ZO_PATH_NAMES})
  string(LENGTH "${ZO_PATH_${var}}" len)
  if(len GREATER 511 OR NOT IS_ABSOLUTE "${ZO_PATH_${var}}" OR "${ZO_PATH_${var}}" MATCHES "[\\\\\"]")
    message(FATAL_ERROR "The ${var} path must be absolute, at most 511 bytes, without quotes or backslashes")
  endif()
endforeach()
