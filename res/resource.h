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

// ---- Chapter list, search options and the reading plan ---------------------
#define IDC_CHAPTER_LIST 7011
#define IDC_SEARCH_BOX 7012
// Row marks of the chapter list (chapters, search keys) and its background.
#define IDB_CHAPTER_ROW 2000
#define IDB_KEY_ROW 2001
#define IDB_LIST_PATTERN 2809
// Search options (command 5256), with the key file.
#define IDD_SEARCH_OPTIONS 7504
#define IDC_SO_NEAR 100
#define IDC_SO_CASE 101
#define IDC_SO_WORD 102
#define IDC_SO_CHAPTER 103
#define IDC_SO_KEY_FILE 104
#define IDC_SO_BROWSE 105
#define IDC_SO_HELP 9
// Thirty-day reading plan (command 5259).
#define IDD_THIRTY_DAYS 7517
#define IDC_PLAN_DAYS 150
#define IDC_PLAN_LANGUAGE 151
#define IDC_PLAN_HELP 9
// ---- HTML export, folder browser, help window, names window ----------------
#define IDD_HTML_EXPORT 7508
#define IDC_HTML_DESTINATION 100
#define IDC_HTML_IMAGE 101
#define IDC_HTML_BROWSE 102
#define IDC_HTML_BACKGROUND 103
#define IDC_HTML_IMAGE_BUTTON 104
#define IDC_HTML_LINK 105
#define IDC_HTML_TITLE 106
#define IDC_HTML_TEXT 107
#define IDC_HTML_BORDER_IN 108
#define IDC_HTML_BORDER_OUT 109
#define IDC_HTML_SWATCH_FIRST 110  // 110-115: one per colour, in colour order
#define IDC_HTML_SEARCH_FORM 120
#define IDC_HTML_LEVEL 121
#define IDC_HTML_FONT 122
#define IDC_HTML_TEST 123
#define IDC_HTML_FONT_NAME 124
#define IDC_HTML_HELP 9
#define IDD_FOLDER_BROWSER 7518
#define IDC_FB_PATH 100
#define IDC_FB_FOLDERS 101
#define IDC_FB_NEW_NAME 102
#define IDC_FB_CREATE 103
#define IDC_FB_DRIVES 104
// Help window: its text control and the title band.
#define IDC_HELP_TEXT 7013
#define IDC_HELP_BAND 7014
// Names window and its calligraphy pictures 2501-2600.
#define IDD_NAMES 7507
#define IDC_NAMES_TEXT 100
#define IDC_NAMES_LIST 101
#define IDR_NAMES_TEXT 9099
#define IDB_NAME_FIRST 2501
// ---- Prayer times window ----------------------------------------------------
#define IDD_PRAYER 7509
#define IDC_PRAYER_TABS 80
#define IDC_PRAYER_HELP 9
// Calculate page.
#define IDD_PRAYER_CALCULATE 7510
#define IDC_PT_LAT_DEGREES 100
#define IDC_PT_LAT_MINUTES 101
#define IDC_PT_LON_DEGREES 102
#define IDC_PT_LON_MINUTES 103
#define IDC_PT_SOUTH 104
#define IDC_PT_NORTH 105
#define IDC_PT_WEST 106
#define IDC_PT_EAST 107
#define IDC_PT_MONTH 108
#define IDC_PT_YEAR 109
#define IDC_PT_TOWN 110
#define IDC_PT_GET_ZONE 111
#define IDC_PT_ZONE 112
#define IDC_PT_CREATE 113
#define IDC_PT_PLACES 114
#define IDC_PT_FROM_LIST 115
#define IDC_PT_CUSTOM 116
// View page.
#define IDD_PRAYER_VIEW 7511
#define IDC_PT_REPORT 99
// Year calendar page: years, mode buttons, month titles 220-231 and the
// owner-drawn months 240-251.
#define IDD_PRAYER_CALENDAR 7512
#define IDC_CAL_GREGORIAN_YEAR 200
#define IDC_CAL_HIJRI_YEAR 201
#define IDC_CAL_GREGORIAN 202
#define IDC_CAL_HIJRI 203
#define IDC_CAL_TITLE_FIRST 220
#define IDC_CAL_MONTH_FIRST 240
// Praying animation page.
#define IDD_PRAYER_ANIMATION 7513
#define IDC_PA_PRAYER 300
#define IDC_PA_PICTURE 301
#define IDC_PA_WORDS 302
#define IDC_PA_MEANING 303
#define IDC_PA_RESTART 304
#define IDC_PA_PAUSE 305
#define IDC_PA_DELAY 306
#define IDC_PA_APPLY_DELAY 307
#define IDR_PRAYER_PALETTE 9898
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
