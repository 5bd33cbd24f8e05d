; The Windows installer: the program per machine in Program Files (64-bit),
; a Start-menu entry and an uninstall entry. Made by velmorad_windows_setup
; (scripts/windows-env.sh), which passes
;   VERSION   the project's version, x.y.z
;   FILES     an include file with the macros InstallFiles and RemoveFiles,
;             which list every file of the unzipped program's folder
;   ICON      the program's icon
;   LICENSE   the licence page's text, shown before the installation
;   COPYRIGHT the program's copyright line
;   DESCRIPTION its one-line description, the Start-menu entry's comment
;   SIZE_KB   the installed size, for the uninstall list
;   OUTFILE   the setup to write
; Only these go into the setup, and no file dates: the same program makes the
; same setup, wherever and whenever it is built.
Unicode true
; Debian's Wine has no 32-bit part, and 64-bit Windows needs no other: a
; 64-bit setup, which 32-bit Windows refuses to start with its own message.
Target amd64-unicode
SetCompressor /SOLID lzma
SetDateSave off
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include WordFunc.nsh
!include "${FILES}"

!define PRODUCT "Brenwick Crosstalk Calculator"
!define COMPANY "Brenwick"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\velmorad"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; The exit statuses of a setup or uninstall that ended changing nothing.
!define EXIT_NEWER_INSTALLED 3
!define EXIT_PROGRAM_RUNNING 4

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; An upgrade goes where the earlier version was installed.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" InstallLocation
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey CompanyName "${COMPANY}"
VIAddVersionKey FileDescription "${PRODUCT} Setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey LegalCopyright "${COPYRIGHT}"
VIAddVersionKey OriginalFilename "velmorad-${VERSION}-windows-x86_64-setup.exe"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${PRODUCT} ${VERSION} is installed. Start it from the Start menu.$\r$\n$\r$\nStarted from there, it keeps your entries in the file velmorad.dat in your own user folder (C:\Users\<your name>), where you can always write. Uninstalling leaves that file in place."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; Going back to an older version is the user's choice; silently, the newer
; version stays.
Function .onInit
    SetShellVarContext all
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" DisplayVersion
    ${If} $0 != ""
        ${VersionCompare} "$0" "${VERSION}" $1
        ${If} $1 == 1
            MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 \
                "${PRODUCT} $0 is installed, a newer version than this setup's ${VERSION}.$\r$\n$\r$\nReplace it with the older version ${VERSION}?" \
                /SD IDNO IDYES +3
            SetErrorLevel ${EXIT_NEWER_INSTALLED}
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

; A running program keeps its files from being replaced or removed, and
; Windows will not let a running program's file be opened for writing: so
; the program in $R0 runs while its velmorad.exe cannot be opened so. This
; finds every version, including those that mark their run in no other way.
; Until it has ended, the user may try again or give up; silently, the setup
; or uninstaller gives up, before it has touched any file.
!macro CloseRunningProgram UN
Function ${UN}CloseRunningProgram
    ${Do}
        ${IfNot} ${FileExists} "$R0\velmorad.exe"
            Return
        ${EndIf}
        ClearErrors
        FileOpen $R1 "$R0\velmorad.exe" a
        ${IfNot} ${Errors}
            FileClose $R1
            Return
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "${PRODUCT} is running from $R0.$\r$\n$\r$\nClose it, then choose Retry. Cancel leaves everything as it is." \
            /SD IDCANCEL IDRETRY +3
        SetErrorLevel ${EXIT_PROGRAM_RUNNING}
        Quit
    ${Loop}
FunctionEnd
!macroend
!insertmacro CloseRunningProgram ""
!insertmacro CloseRunningProgram "un."

Section
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
    StrCpy $R0 "$INSTDIR"
    Call CloseRunningProgram
    ${If} $0 != ""
        StrCpy $R0 "$0"
        Call CloseRunningProgram
    ${EndIf}
    ; An earlier installation is removed by its own uninstaller first, so that
    ; what a newer version no longer has goes too; the user's files stay.
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        ExecWait '"$0\uninstall.exe" /S _?=$0'
        ; Run in place (_?=), the old uninstaller cannot remove itself.
        Delete "$0\uninstall.exe"
        RMDir "$0"
    ${EndIf}

    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The program keeps velmorad.dat in the folder it is started in, and
    ; Program Files is not the user's to write: the shortcut starts it in the
    ; user's own profile folder, which always exists. The variable stays
    ; unexpanded in the shortcut, so that it names each user's own folder.
    StrCpy $OUTDIR "%USERPROFILE%"
    CreateShortCut "${SHORTCUT}" "$INSTDIR\velmorad.exe" "" "$INSTDIR\velmorad.exe" 0 \
        SW_SHOWNORMAL "" "${DESCRIPTION}"

    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\velmorad.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize ${SIZE_KB}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
SectionEnd

Section Uninstall
    StrCpy $R0 "$INSTDIR"
    Call un.CloseRunningProgram
    ; Only what the setup installed: a velmorad.dat kept beside the program
    ; stays, and with it the folder.
    Delete "${SHORTCUT}"
    !insertmacro RemoveFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
