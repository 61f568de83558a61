; The Windows installer: for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Rutmark, with a Start menu entry and an uninstaller that
; removes what it installed and nothing else. scripts/package-windows passes
; VERSION, STAGE (the portable folder), ICON, FILES and UNFILES (the lists of what
; to install and remove) and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"

Name "Rutmark ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Rutmark"
InstallDirRegKey HKCU "Software\Rutmark" "InstallDir"
BrandingText "Rutmark ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Rutmark"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Rutmark.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; Chinese first: the installer speaks the user's language where it has it, else Chinese.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString ShortcutName ${LANG_SIMPCHINESE} "Rutmark 剧本编辑器"
LangString ShortcutName ${LANG_ENGLISH} "Rutmark scenario editor"
LangString CannotWrite ${LANG_SIMPCHINESE} "无法写入安装文件夹：$INSTDIR"
LangString CannotWrite ${LANG_ENGLISH} "Cannot write to the installation folder: $INSTDIR"

Section "Rutmark"
  SetOutPath "$INSTDIR"
  ClearErrors
  !include "${FILES}"
  IfErrors 0 +3
    MessageBox MB_OK|MB_ICONSTOP "$(CannotWrite)" /SD IDOK
    Abort
  File "/oname=Rutmark.ico" "${ICON}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Started from the Start menu, the editor begins in its own folder, which holds no
  ; scenario: it offers a game folder or the sample.
  CreateShortcut "$SMPROGRAMS\Rutmark.lnk" "$INSTDIR\Rutmark.exe" "" "$INSTDIR\Rutmark.ico" 0 \
      SW_SHOWNORMAL "" "$(ShortcutName)"
  WriteRegStr HKCU "Software\Rutmark" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Rutmark ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Rutmark developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Rutmark.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only the files the installer put there, then each folder once it is empty: what the
; user keeps in the folder stays, and the folder with it.
Section "Uninstall"
  !include "${UNFILES}"
  Delete "$INSTDIR\Rutmark.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Rutmark.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Rutmark"
SectionEnd
