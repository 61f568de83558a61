# What the Qt programs of the Windows build need beside them to run, copied into bin/
# with each build, so that the tests run there and scripts/package-windows takes the
# folder as it is: Qt's DLLs and plugins (the windows platform, offscreen for --render
# and the tests, the Vista style), the C++ runtime that Qt's DLLs and the programs
# share, Qt's Chinese translations and OpenCC's dictionaries.
get_filename_component(RUTMARK_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE RUTMARK_STDCXX_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE RUTMARK_GCC_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(RUTMARK_PTHREAD_DLL libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
find_path(RUTMARK_QT_TRANSLATIONS qtbase_zh_CN.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)

set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set(RUTMARK_RUNTIME_FILES
  ${RUTMARK_QT_PREFIX}/bin/Qt6Core.dll ${RUTMARK_QT_PREFIX}/bin/Qt6Gui.dll
  ${RUTMARK_QT_PREFIX}/bin/Qt6Widgets.dll
  ${RUTMARK_STDCXX_DLL} ${RUTMARK_GCC_DLL} ${RUTMARK_PTHREAD_DLL})
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/qt.conf "[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n")
add_custom_target(windows_runtime ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/platforms ${bin}/styles ${bin}/translations
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${RUTMARK_RUNTIME_FILES} ${CMAKE_CURRENT_BINARY_DIR}/qt.conf ${bin}
  # Qt's test library, for the test programs only.
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${RUTMARK_QT_PREFIX}/bin/Qt6Test.dll ${bin}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${RUTMARK_QT_PREFIX}/plugins/platforms/qwindows.dll
          ${RUTMARK_QT_PREFIX}/plugins/platforms/qoffscreen.dll ${bin}/platforms
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${RUTMARK_QT_PREFIX}/plugins/styles/qwindowsvistastyle.dll
          ${bin}/styles
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${RUTMARK_QT_TRANSLATIONS}/qtbase_zh_CN.qm
          ${RUTMARK_QT_TRANSLATIONS}/qtbase_zh_TW.qm ${bin}/translations
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${RUTMARK_QT_PREFIX}/share/opencc ${bin}/opencc
  COMMENT "Putting Qt, the C++ runtime and OpenCC's data beside the programs"
  VERBATIM)
