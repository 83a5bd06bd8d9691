// Resource identifiers of the program, in one place: strings from 9000,
// commands 5001-5601, dialogs 7500-7519 and their controls.
#pragma once

#define IDS_APP_TITLE 9000

// ---- Tool bar, menu and status bar ----------------------------------------
// The definition of the menu and the tool bar (resource data) and the search
// box's tip (string) share the number.
#define IDR_TOOLBAR_DEFINITION 5300
#define IDS_SEARCH_TIP 5300
// Command pictures are named by number in the definition: 1002-1081, 3205,
// 3403, 3899-3926. Key pictures: F4-F10, MULTI, CTRL_MULTI, SHIFT_MULTI, and
// the mark of a group.
#define IDB_KEY_F4 1900
#define IDB_KEY_GROUP 1910
#define IDI_MENU_CHECK 2802
#define IDC_STATUS_BAR 7010
// Tool bar manager.
#define IDD_TOOLBAR_MANAGER 7515
#define IDC_TBM_STRIP 100
#define IDC_TBM_SCROLL 101
#define IDC_TBM_NOTE 102
#define IDC_TBM_TIP 103
#define IDC_TBM_HELP 9

// ---- Recitation player and play list ---------------------------------------
// Play list dialog and the picture of its entries.
#define IDD_PLAYLIST 7514
#define IDC_PL_AVAILABLE 100
#define IDC_PL_LIST 101
#define IDC_PL_ADD 102
#define IDC_PL_REMOVE 103
#define IDC_PL_UP 104
#define IDC_PL_DOWN 105
#define IDC_PL_SELECT 106
#define IDC_PL_CONTINUE 107
#define IDC_PL_HELP 9
#define IDI_PLAYLIST_ENTRY 2803

// ---- Languages, global options, about and start-up animation --------------
#define IDD_ABOUT 7500
#define IDC_ABOUT_ICON 100
#define IDC_ABOUT_TITLE 101
#define IDC_ABOUT_VERSION 102
#define IDC_ABOUT_CREDITS 103
// Languages to load (command 5001) and the character set of one of them.
#define IDD_LANGUAGES 7501
#define IDC_LANG_AVAILABLE 100
#define IDC_LANG_REMOVE 102
#define IDC_LANG_EMPTY_LINE 105
#define IDC_LANG_CHOSEN 106
#define IDC_LANG_CHARSET 107
#define IDC_LANG_HELP 9
#define IDD_CHARSET 7519
#define IDC_CHARSET_LIST 108
#define IDC_CHARSET_LANGUAGE 109
// Global options (command 5002).
#define IDD_GLOBAL_OPTIONS 7502
#define IDC_OPT_START_ANIMATION 100
#define IDC_OPT_NORMAL_WINDOW 101
#define IDC_OPT_FULL_SCREEN 102
#define IDC_OPT_DEFAULT_PAGING 103
#define IDC_OPT_SHORT_PAGING 104
#define IDC_OPT_PAGING_TIME 105
#define IDC_OPT_START_SOUND 107
#define IDC_OPT_FLAT_PAGING 108
#define IDC_OPT_HELP 9
#define IDD_START_ANIMATION 7516
// Language icons: 24 x 16 bitmaps named by the catalogue, 2790 for files it
// does not know.
#define IDB_LANGUAGE_FIRST 2700
#define IDB_LANGUAGE_UNKNOWN 2790
// Tab icons of the prayer window (2807 also marks the reading plan's days).
#define IDI_TAB_ANIMATION 2804
#define IDI_TAB_PLACES 2805
#define IDI_TAB_CALCULATE 2806
#define IDI_TAB_CALENDAR 2807
#define IDI_TAB_REPORT 2808
// Cursors of the views.
#define IDCUR_LEFT_PAGE 3900
#define IDCUR_RIGHT_PAGE 3901
#define IDCUR_PAGE_BACK 3902
#define IDCUR_PAGE_FORWARD 3903
#define IDCUR_WAIT 3904
#define IDCUR_SEARCH_BUSY 3905
#define IDCUR_TEXT_SELECT 3906
#define IDCUR_OPEN_HAND 3907
#define IDCUR_GRABBING_HAND 3908

// ---- Display options, copy, save and print ---------------------------------
// Save or print (command 5003).
#define IDD_PRINT 7503
#define IDC_PRN_WHOLE 100
#define IDC_PRN_CHAPTER 101
#define IDC_PRN_PATH 102
#define IDC_PRN_LABEL 103
#define IDC_PRN_BROWSE 104
#define IDC_PRN_SAVE 105
#define IDC_PRN_PRINT 106
// Colours and page options (command 5302).
#define IDD_COLOURS 7505
#define IDC_COL_BACKGROUND 100
#define IDC_COL_SEARCH 101
#define IDC_COL_TEXT 102
#define IDC_COL_SWATCH 103
#define IDC_COL_COLORIZED 104
#define IDC_COL_SYSTEM 105
#define IDC_COL_SCHEME 106
#define IDC_COL_ADD 107
#define IDC_COL_IMAGE 108
#define IDC_COL_IMAGE_PATH 109
#define IDC_COL_BROWSE 110
#define IDC_COL_SHADOWS 111
#define IDC_COL_EFFECT_SIZE 112
#define IDC_COL_EFFECT_KIND 113
#define IDC_COL_TITLE_ANIMATION 114
#define IDC_COL_HELP 9
// Fonts of the loaded languages (command 5301).
#define IDD_FONTS 7506
#define IDC_FNT_FACE 100
#define IDC_FNT_SIZE 101
#define IDC_FNT_STYLE 102
#define IDC_FNT_SAMPLE 103
#define IDC_FNT_SAMPLE_LABEL 104
#define IDC_FNT_LANGUAGE 105
#define IDC_FNT_ALL 106
#define IDC_FNT_HELP 9
