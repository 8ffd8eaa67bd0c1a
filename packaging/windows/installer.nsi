; The Windows installer, built by cmake/WindowsPackaging.cmake with makensis:
; puts the staged program folder into Program Files\GravenHull, adds a Start
; menu shortcut and an uninstaller that "Apps and features" lists with its
; version, publisher and size. Installing over an earlier version replaces it
; in place. The player's levels and log in %APPDATA%\GravenHull belong to the
; player: neither the installer nor the uninstaller touches them.
;
; Defined on the command line: VERSION, VERSION_QUAD, PUBLISHER, STAGE (the
; folder to install), ICON and OUTFILE.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\GravenHull"

Name "GravenHull ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\GravenHull"
; An earlier install wherever the player put it is upgraded there.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "GravenHull"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright ${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "GravenHull ${VERSION} setup"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "GravenHull"
  SetRegView 64
  SetShellVarContext all
  ; What an earlier version installed goes first, so none of its data stays
  ; behind to be read by this one.
  RMDir /r "$INSTDIR\data"
  RMDir /r "$INSTDIR\layouts"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\GravenHull.lnk" "$INSTDIR\gravenhull.exe" "" "$INSTDIR\gravenhull.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "GravenHull"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\gravenhull.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$SMPROGRAMS\GravenHull.lnk"
  RMDir /r "$INSTDIR\data"
  RMDir /r "$INSTDIR\layouts"
  Delete "$INSTDIR\gravenhull.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: anything the player put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
