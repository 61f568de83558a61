# The resources of the Windows programs: the version Explorer shows in a file's
# properties and, for the editor, the icon Explorer and the taskbar show for the .exe.
# The icon file is the editor's own drawing, which scripts/build-windows packs.
if(WIN32)
  enable_language(RC)
  set(RUTMARK_WINDOWS_ICON "" CACHE FILEPATH "The programs' icon file (made by scripts/build-windows)")
endif()

# rutmark_windows_resource(TARGET DESCRIPTION [WITH_ICON] [VERSION A.B.C.D]); nothing
# off Windows. The version is the project's unless a program has its own.
function(rutmark_windows_resource target description)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "WITH_ICON" "VERSION" "")
  set(RC_NAME ${target})
  set(RC_DESCRIPTION ${description})
  if(NOT arg_VERSION)
    set(arg_VERSION ${PROJECT_VERSION}.0)
  endif()
  set(RC_VERSION ${arg_VERSION})
  string(REPLACE "." "," RC_VERSION_NUMBERS ${arg_VERSION})
  set(RC_ICON "")
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  if(arg_WITH_ICON)
    if(NOT EXISTS "${RUTMARK_WINDOWS_ICON}")
      message(FATAL_ERROR "${target}.exe needs its icon: RUTMARK_WINDOWS_ICON names no file "
                          "(\"${RUTMARK_WINDOWS_ICON}\"); scripts/build-windows makes it")
    endif()
    # Qt takes IDI_ICON1 for a window that has no icon of its own.
    set(RC_ICON "IDI_ICON1 ICON \"${RUTMARK_WINDOWS_ICON}\"")
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${RUTMARK_WINDOWS_ICON})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/package/windows/Program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
