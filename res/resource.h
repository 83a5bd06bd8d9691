// Resource identifiers of the program, in one place: strings from 9000,
// commands 5001-5601, dialogs 7500-7519 and their controls.
#pragma once

#define IDS_APP_TITLE 9000

// Commands of the menu, the tool bar and buttons.
#define CMD_EXIT 5004
