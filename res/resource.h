// Numbers of the program's dialogs, strings, icon, controls and commands.
// Plain #defines so that a resource script can include this file too.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_NUMBRADO_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_LOTTERY 1000
#define IDC_OUTPUT 1001
#define IDC_PICKS 1002
#define IDC_POOL 1003
#define IDC_DOITNOW 1004
#define IDC_ALGORITHM 1005
#define IDC_SEED 1006
#define IDC_APPLY 1007
#define IDC_TICKETS 1009
#define IDC_BUILDDATE 1010
#define IDC_ODDS 1011

// The About entry of the picker's system menu; 17 to 31 mean the same.
#define IDM_ABOUTBOX 0x0010
