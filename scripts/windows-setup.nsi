; The Windows installer: the program for the user who installs it, in
; %LOCALAPPDATA%\Programs, or for all users of the computer, in Program Files
; (64-bit); a Start-menu entry and an uninstall entry of the same kind. Made
; by velmorad_windows_setup (scripts/windows-env.sh), which passes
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
; same setup, wherever and whenever it is built. A test may define
; ACCOUNT_TYPE as well, the rights the setup then takes itself to run with.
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
!include FileFunc.nsh
!include nsDialogs.nsh
!include "${FILES}"

!define PRODUCT "Brenwick Crosstalk Calculator"
!define COMPANY "Brenwick"
; Under HKLM for all users, under HKCU for one (SHCTX follows the kind).
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\velmorad"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; The exit statuses of a setup or uninstall that ended changing nothing.
!define EXIT_NEWER_INSTALLED 3
!define EXIT_PROGRAM_RUNNING 4
!define EXIT_NEEDS_ADMIN 5
!define NEEDS_ADMIN_ADVICE "Start the setup with Run as administrator, or install ${PRODUCT} for yourself only."

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; An administrator is asked for the rights once, as the setup starts, and may
; then install either kind; anyone else is never asked, and installs for
; themselves.
RequestExecutionLevel highest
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

Var IsAdmin ; 1 when the setup runs with administrator rights
Var AllUsers ; 1 for all users of the computer, 0 for the current user
Var GivenFolder ; the folder /D= named, which either kind takes
Var KindPage.ForMe
Var KindPage.ForAll

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
Page custom KindPage KindPageLeave
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${PRODUCT} ${VERSION} is installed. Start it from the Start menu.$\r$\n$\r$\nStarted from there, it keeps your entries in the file velmorad.dat in your own user folder (C:\Users\<your name>), where you can always write. Uninstalling leaves that file in place."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; The kind sets where the Start-menu entry goes ($SMPROGRAMS) and which
; uninstall list holds the entry (SHCTX).
!macro Kinds UN
Function ${UN}ForAllUsers
    StrCpy $AllUsers 1
    SetShellVarContext all
FunctionEnd

Function ${UN}ForCurrentUser
    StrCpy $AllUsers 0
    SetShellVarContext current
FunctionEnd

Function ${UN}ReadRights
!ifdef ACCOUNT_TYPE
    Push "${ACCOUNT_TYPE}"
!else
    UserInfo::GetAccountType
!endif
    Pop $0
    ${If} $0 == Admin
        StrCpy $IsAdmin 1
    ${Else}
        StrCpy $IsAdmin 0
    ${EndIf}
FunctionEnd
!macroend
!insertmacro Kinds ""
!insertmacro Kinds "un."

; The kind asked for (/CurrentUser, /AllUsers), else that of an installation
; there is, else all users for an administrator and the current user for
; anyone else. Silently, or asked for, a kind that needs the rights the setup
; lacks ends it; otherwise the first page offers the user's own. (NSIS's
; MultiUser.nsh skips its page for those without the rights, and ends a
; refused run with the status of any aborted one.)
Function .onInit
    StrCpy $GivenFolder "$INSTDIR"
    Call ReadRights
    ${GetParameters} $R0
    ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" DisplayVersion
    ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" DisplayVersion
    ClearErrors
    ${GetOptions} $R0 /AllUsers $R3
    ${IfNot} ${Errors}
        StrCpy $R3 asked
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 /CurrentUser $R4
    ${IfNot} ${Errors}
        Call ForCurrentUser
    ${ElseIf} $R3 == asked
        Call ForAllUsers
    ${ElseIf} $R1 != ""
    ${AndIf} $IsAdmin == 1
        Call ForAllUsers
    ${ElseIf} $R2 != ""
        Call ForCurrentUser
    ${ElseIf} $R1 != ""
    ${OrIf} $IsAdmin == 1
        Call ForAllUsers
    ${Else}
        Call ForCurrentUser
    ${EndIf}
    ${If} $AllUsers == 1
    ${AndIf} $IsAdmin != 1
        ${If} $R3 == asked
        ${OrIf} ${Silent}
            MessageBox MB_OK|MB_ICONSTOP \
                "Installing ${PRODUCT} for all users of this computer needs administrator rights, which this setup was started without.$\r$\n$\r$\n${NEEDS_ADMIN_ADVICE}" \
                /SD IDOK
            SetErrorLevel ${EXIT_NEEDS_ADMIN}
            Quit
        ${EndIf}
        Call ForCurrentUser
    ${EndIf}
    Call InstallFolder
    ${If} ${Silent}
        Call RefuseNewerInstalled
    ${EndIf}
FunctionEnd

; An upgrade goes where the earlier version of the same kind was installed.
Function InstallFolder
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" InstallLocation
    ${If} $GivenFolder != ""
        StrCpy $INSTDIR "$GivenFolder"
    ${ElseIf} $INSTDIR != ""
    ${ElseIf} $AllUsers == 1
        StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
        StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
FunctionEnd

; Going back to an older version is the user's choice; silently, the newer
; version stays.
Function RefuseNewerInstalled
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" DisplayVersion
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

; The first page: for whom. Without administrator rights the choice for all
; users cannot be taken, and says why.
Function KindPage
    !insertmacro MUI_HEADER_TEXT "Choose Users" "Choose for whom to install ${PRODUCT}."
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateRadioButton} 0 4u 100% 12u "Install for me only"
    Pop $KindPage.ForMe
    ${NSD_CreateLabel} 12u 17u -12u 18u "Into your own folder of programs; no administrator rights needed. Only you see it in the Start menu."
    Pop $0
    ${NSD_CreateRadioButton} 0 42u 100% 12u "Install for all users of this computer"
    Pop $KindPage.ForAll
    ${If} $IsAdmin == 1
        ${NSD_CreateLabel} 12u 55u -12u 18u "Into Program Files; everyone who uses this computer sees it in the Start menu."
        Pop $0
    ${Else}
        ${NSD_CreateLabel} 12u 55u -12u 26u "Needs administrator rights, which this setup was started without. ${NEEDS_ADMIN_ADVICE}"
        Pop $0
        EnableWindow $KindPage.ForAll 0
    ${EndIf}
    ${If} $AllUsers == 1
        ${NSD_Check} $KindPage.ForAll
    ${Else}
        ${NSD_Check} $KindPage.ForMe
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function KindPageLeave
    ${NSD_GetState} $KindPage.ForAll $0
    ${If} $0 == ${BST_CHECKED}
        Call ForAllUsers
    ${Else}
        Call ForCurrentUser
    ${EndIf}
    Call InstallFolder
    Call RefuseNewerInstalled
FunctionEnd

; An uninstaller removes its own installation: the one the current user's
; entry names is theirs; any other is for all users, as every installation of
; the versions before was.
Function un.onInit
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" InstallLocation
    ${If} $0 == $INSTDIR
        Call un.ForCurrentUser
        Return
    ${EndIf}
    Call un.ForAllUsers
    Call un.ReadRights
    ${If} $IsAdmin != 1
        MessageBox MB_OK|MB_ICONSTOP \
            "${PRODUCT} is installed for all users of this computer: uninstalling it needs administrator rights, which this uninstaller was started without.$\r$\n$\r$\nStart it with Run as administrator." \
            /SD IDOK
        SetErrorLevel ${EXIT_NEEDS_ADMIN}
        Quit
    ${EndIf}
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
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" InstallLocation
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

    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" Publisher "${COMPANY}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\velmorad.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize ${SIZE_KB}
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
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
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
