; The Movie Sample installer for Windows x64, built on Linux with makensis by
; scripts/package-windows.sh:
;   makensis -DVERSION=X.Y.Z -DSTAGE=DIR -DOUTFILE=SETUP.EXE windows-installer.nsi
; STAGE holds what the zip holds: the programs, test.avi and README.txt.
; Per user: no administrator rights, the programs under the user's local application data, the
; Start-menu entry and the uninstall entry in the user's own profile and registry (HKCU).
; Silent: setup.exe /S [/D=FOLDER] and uninstall.exe /S.

; A 64-bit installer for 64-bit programs: it needs no 32-bit subsystem (WoW64) to run.
Target amd64-unicode
; lzma: half the size of zlib's installer (2.1 against 4.5 MB, mostly the uncompressed test
; video) for about 5 s more of packing.
SetCompressor /SOLID lzma
Name "Movie Sample"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Movie Sample"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MovieSample"
!define MENU_FOLDER "$SMPROGRAMS\Movie Sample"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Movie Sample"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}/movie-sample.exe"
  File "${STAGE}/qvrun.exe"
  File "${STAGE}/qvtables.exe"
  File "${STAGE}/test.avi"
  File "${STAGE}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The entry starts the program in its own folder, where test.avi is.
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\Movie Sample.lnk" "$INSTDIR\movie-sample.exe" "" "$INSTDIR\movie-sample.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Movie Sample"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\movie-sample.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\movie-sample.exe"
  Delete "$INSTDIR\qvrun.exe"
  Delete "$INSTDIR\qvtables.exe"
  Delete "$INSTDIR\test.avi"
  Delete "$INSTDIR\README.txt"
  ; The program's error log, written beside it after a run-time error.
  Delete "$INSTDIR\ErrorLog.htm"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: files the user put there stay.
  RMDir "$INSTDIR"

  Delete "${MENU_FOLDER}\Movie Sample.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
