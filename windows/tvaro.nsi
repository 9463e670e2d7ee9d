; tvaro.nsi -- the Windows installer: both programs, the manual, the demo, a Start-menu entry and the two file types.
;
;   makensis -DVERSION=V -DSTAGE=DIR -DICON=FILE.ico -DOUTFILE=SETUP.exe windows/tvaro.nsi
;
; scripts/package-windows runs it. STAGE holds what is installed: tvaro.exe,
; tvaro-pack.exe, LICENSE.txt, manual/ and demo/. The install is per user: no
; administrator is asked for, and the file types go into the user's own
; classes, which the shell reads before the machine's. Everything written
; here the uninstaller takes away again, and nothing else.

Unicode true
; The programs are 64-bit; so is the installer, which then sees the
; system's own folders and registry, with no 32-bit view in between.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tvaro"
!define CLASSES "Software\Classes"
!define SHCNE_ASSOCCHANGED 0x08000000

Name "tvaro ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\tvaro"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A file type opened by tvaro.exe: the extension names the class, the class
; gives the icon and the open command, the path quoted for folders with
; blanks.
!macro FileType EXT CLASS DESCRIPTION
  WriteRegStr HKCU "${CLASSES}\${EXT}" "" "${CLASS}"
  WriteRegStr HKCU "${CLASSES}\${CLASS}" "" "${DESCRIPTION}"
  WriteRegStr HKCU "${CLASSES}\${CLASS}\DefaultIcon" "" "$INSTDIR\tvaro.exe,0"
  WriteRegStr HKCU "${CLASSES}\${CLASS}\shell\open\command" "" '"$INSTDIR\tvaro.exe" "%1"'
!macroend

; The class goes; the extension only while it still names the class (another
; program may have taken it since), and its key only when nothing else is in it.
!macro RemoveFileType EXT CLASS
  DeleteRegKey HKCU "${CLASSES}\${CLASS}"
  ReadRegStr $0 HKCU "${CLASSES}\${EXT}" ""
  StrCmp $0 "${CLASS}" 0 +2
    DeleteRegValue HKCU "${CLASSES}\${EXT}" ""
  DeleteRegKey /ifempty HKCU "${CLASSES}\${EXT}"
!macroend

Section "tvaro"
  SetOutPath "$INSTDIR"
  File "${STAGE}\tvaro.exe"
  File "${STAGE}\tvaro-pack.exe"
  File "${STAGE}\LICENSE.txt"
  File /r "${STAGE}\manual"
  File /r "${STAGE}\demo"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Started with no story, tvaro.exe only says there is none beside it: the
  ; entry plays the demo, and the manual says how to open one's own.
  CreateDirectory "$SMPROGRAMS\tvaro"
  CreateShortcut "$SMPROGRAMS\tvaro\tvaro.lnk" "$INSTDIR\tvaro.exe" '"$INSTDIR\demo\demo.qxt"' "$INSTDIR\tvaro.exe" 0
  CreateShortcut "$SMPROGRAMS\tvaro\tvaro manual.lnk" "$INSTDIR\manual\index.html"

  !insertmacro FileType ".qxn" "tvaro.package" "tvaro story package"
  !insertmacro FileType ".qxt" "tvaro.scenario" "tvaro text scenario"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "tvaro ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tvaro.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !insertmacro RemoveFileType ".qxn" "tvaro.package"
  !insertmacro RemoveFileType ".qxt" "tvaro.scenario"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  Delete "$SMPROGRAMS\tvaro\tvaro.lnk"
  Delete "$SMPROGRAMS\tvaro\tvaro manual.lnk"
  RMDir "$SMPROGRAMS\tvaro"

  ; Only what the installer put there: a folder the reader chose may hold more.
  Delete "$INSTDIR\tvaro.exe"
  Delete "$INSTDIR\tvaro-pack.exe"
  Delete "$INSTDIR\LICENSE.txt"
  RMDir /r "$INSTDIR\manual"
  RMDir /r "$INSTDIR\demo"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
