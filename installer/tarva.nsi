; The Windows installer: the program and its data folders into one folder,
; that folder recorded as AppPath for the current user, a Start-menu
; shortcut, and an uninstaller with its Add/Remove Programs entry.
; Built by tools/make-installer.sh, which passes the file lists and the
; combined licence text it makes from build/install.
;
; Silent use:  tarva-setup.exe /S [/D=C:\folder]     (/D last, no quotes)
;              uninstall.exe /S [/REMOVEDATA]
; The user's data folder (settings, search keys) stays unless asked for.

Unicode true
; The program is 64-bit; so is its installer, and $PROGRAMFILES64 is real.
Target amd64-unicode

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!ifndef OUT_FILE | FILE_LIST | UNFILE_LIST | LICENCE_FILE | LONGEST_NAME | SIZE_KB
  !error "build this with tools/make-installer.sh"
!endif

!define APP_TITLE "TARVA 8.24"
!define APP_VERSION "8.24"
!define MAKER "Brenmoor"
; The program reads AppPath from here and nowhere else.
!define APP_KEY "SOFTWARE\Brenmoor\Tarva\{A82DB7DB-6AC0-4BB2-8AA6-41E59BD0A322}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarva"
; The program's per-user folder under the temporary directory.
!define DATA_FOLDER "$TEMP\6414A3D7-5DDF-4505-9960-E4FFCF45E7EE"
!define SHORTCUT "$SMPROGRAMS\Tarva.lnk"
; The program builds 8-bit paths of at most 259 characters.
!define MAX_PATH_CHARS 259

Name "${APP_TITLE}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Tarva"
InstallDirRegKey HKCU "${APP_KEY}" "AppPath"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "${APP_TITLE}"
VIProductVersion "8.24.0.0"
VIAddVersionKey "ProductName" "${APP_TITLE}"
VIAddVersionKey "FileDescription" "${APP_TITLE} Setup"
VIAddVersionKey "FileVersion" "${APP_VERSION}"
VIAddVersionKey "ProductVersion" "${APP_VERSION}"
VIAddVersionKey "CompanyName" "${MAKER}"
VIAddVersionKey "LegalCopyright" "See Licences.txt"

!ifdef ICON_FILE
  !define MUI_ICON "${ICON_FILE}"
  !define MUI_UNICON "${ICON_FILE}"
!endif
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_LICENSEPAGE_TEXT_TOP "The texts, fonts and sounds installed with the program, and their licences:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "A copy of this text stays in the installation folder as Licences.txt."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENCE_FILE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tarva.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${APP_TITLE}"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "Your settings and search keys stay for a later installation unless you tick them here."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Files that are still open cannot be replaced or removed.
!macro REFUSE_WHILE_RUNNING
  retry_running:
  FindWindow $0 "Tarva"
  ${If} $0 <> 0
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${APP_TITLE} is running. Please close it, then choose Retry." /SD IDCANCEL IDRETRY retry_running
    SetErrorLevel 3
    Quit
  ${EndIf}
!macroend

Function .onInit
  SetShellVarContext current
  !insertmacro REFUSE_WHILE_RUNNING
FunctionEnd

; The program reads AppPath with the 8-bit calls and appends its own file
; names: a folder it could not reach that way is refused here.
Function CheckInstallFolder
  StrLen $0 "$INSTDIR"
  IntOp $0 $0 + ${LONGEST_NAME}
  IntOp $0 $0 + 1
  ${If} $0 > ${MAX_PATH_CHARS}
    Push "The folder name is too long for ${APP_TITLE}. Please choose a shorter one."
    Return
  ${EndIf}
  ; WC_NO_BEST_FIT_CHARS: a letter the 8-bit code page lacks sets the flag.
  ; With UTF-8 as that code page every name fits (and the flag is refused).
  System::Call 'kernel32::GetACP() i .r2'
  ${If} $2 = 65001
    Push ""
    Return
  ${EndIf}
  System::Call 'kernel32::WideCharToMultiByte(i 0, i 0x400, w "$INSTDIR", i -1, p 0, i 0, p 0, *i 0 r1) i .r0'
  ${If} $1 <> 0
  ${OrIf} $0 = 0
    Push "${APP_TITLE} cannot use a folder whose name has letters outside the system's code page. Please choose another."
    Return
  ${EndIf}
  Push ""
FunctionEnd

Function .onVerifyInstDir
  Call CheckInstallFolder
  Pop $0
  ${If} $0 != ""
    Abort
  ${EndIf}
FunctionEnd

Section "-Program"
  Call CheckInstallFolder
  Pop $0
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONSTOP "$0" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}

  !include "${FILE_LIST}"
  SetOutPath "$INSTDIR"
  File "/oname=Licences.txt" "${LICENCE_FILE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${APP_KEY}" "AppPath" "$INSTDIR"

  ; The shortcut starts the program in its folder (the output path).
  CreateShortcut "${SHORTCUT}" "$INSTDIR\tarva.exe" "" "$INSTDIR\tarva.exe" 0 SW_SHOWNORMAL "" "${APP_TITLE}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_TITLE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${APP_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarva.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "-un.Program"
  !include "${UNFILE_LIST}"
  Delete "$INSTDIR\Licences.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Left in place when it holds files of the user's own.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"

  ; Another installation may have taken AppPath over since: leave it to that one.
  ReadRegStr $0 HKCU "${APP_KEY}" "AppPath"
  ${If} $0 == "$INSTDIR"
  ${OrIf} $0 == "$INSTDIR\"
  ${OrIf} $0 == ""
    DeleteRegKey HKCU "${APP_KEY}"
    DeleteRegKey /ifempty HKCU "SOFTWARE\Brenmoor\Tarva"
    DeleteRegKey /ifempty HKCU "SOFTWARE\Brenmoor"
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.My settings and search keys" SEC_DATA
  ; Settings, search keys, reports and pages exported there.
  RMDir /r "${DATA_FOLDER}\Tarva"
  RMDir "${DATA_FOLDER}"
SectionEnd

Function un.onInit
  SetShellVarContext current
  !insertmacro REFUSE_WHILE_RUNNING
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEDATA" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SEC_DATA} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
