#pragma once
// Resource, command and string ids of the application shell: the frame and document templates, the
// toolbars, the pictures, the program-wide commands and the Layout Manager's commands.

// Frame and document templates (their template strings, menus and accelerators share the id).
constexpr unsigned IDR_MAINFRAME = 128;
constexpr unsigned IDR_ZORTYPE = 114;    // rolling process
constexpr unsigned IDR_LAYOUTTYPE = 318; // mill layout
constexpr unsigned IDR_REPORTTYPE = 103;
constexpr unsigned IDR_REPORTTYPE_CNTR_IP = 314;

// Toolbars.
constexpr unsigned IDR_PROCESS_MANAGER_BAR = 112;
constexpr unsigned IDR_LAYOUT_DEVICES1_BAR = 121;
constexpr unsigned IDR_LAYOUT_DEVICES2_BAR = 122;
constexpr unsigned IDR_LAYOUT_MANAGER_BAR = 123;
constexpr unsigned IDR_TECHNOLOGY_MANAGER_BAR = 124;
constexpr unsigned IDR_COMPUTATION_BAR = 125;
constexpr unsigned IDR_HEAT_TRANSFER_MANAGER_BAR = 127;
constexpr unsigned IDR_PROCESS_LAYOUT_BAR = 1246;

// Bits of CMainFrame::ShowControlBars.
constexpr int BAR_PROCESS_MANAGER = 0x01;
constexpr int BAR_TECHNOLOGY_MANAGER = 0x02;
constexpr int BAR_COMPUTATION = 0x04;
constexpr int BAR_LAYOUT_DEVICES1 = 0x08;
constexpr int BAR_LAYOUT_DEVICES2 = 0x10;
constexpr int BAR_LAYOUT_MANAGER = 0x20;
constexpr int BAR_HEAT_TRANSFER_MANAGER = 0x40;
constexpr int BAR_PROCESS_LAYOUT = 0x80;
// The bars of the empty frame: Process Manager and the process layout bar.
constexpr int BARS_NO_DOCUMENT = 0x81;

// Pictures.
constexpr unsigned IDB_SPLASH = 1282;
constexpr unsigned IDC_TOOLBAR_COMBO_CURSOR = 424;
constexpr unsigned IDD_ABOUTBOX = 1281;

// Framework commands.
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_MRU_FILE1 = 57616;
constexpr unsigned ID_FILE_MRU_PROCESS1 = 57617;
constexpr unsigned ID_FILE_MRU_LAYOUT1 = 57624;
constexpr unsigned ID_WINDOW_CASCADE = 57650;
constexpr unsigned ID_WINDOW_TILE_HORZ = 57651;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_HELP_FINDER = 57667;
constexpr unsigned ID_HELP = 57669;
constexpr unsigned ID_CONTEXT_HELP = 57670;
constexpr unsigned ID_DEFAULT_HELP = 57671;

// Program-wide commands of the main frame.
constexpr unsigned ID_NEW_PROCESS = 32821;
constexpr unsigned ID_OPEN_PROCESS = 32822;
constexpr unsigned ID_LAYOUT_MANAGER = 32796;
constexpr unsigned ID_WATERBOX_SETTINGS = 33042;
constexpr unsigned ID_GLOBAL_SETTINGS = 32795;
constexpr unsigned ID_CANCEL_PICK_MODE = 32832;
constexpr unsigned ID_DELETE_PROCESSES = 33035;
constexpr unsigned ID_DELETE_LAYOUTS = 33036;
constexpr unsigned ID_SLAB_DATABASE = 32940;
constexpr unsigned ID_MATERIAL_DATABASE = 32978;
constexpr unsigned ID_CONDITIONS_DATABASE = 33085;
constexpr unsigned ID_TECHNOLOGY_COMBO = 32816;
constexpr unsigned ID_HEAT_TRANSFER_COMBO = 33018;
constexpr unsigned ID_COMBO_PLACEHOLDER = 32824;
constexpr unsigned ID_COMBO_LABEL = 32815;
constexpr unsigned ID_DELETED_PLACEHOLDER = 32919;

// Report commands of the process document (disabled while the report template is missing).
constexpr unsigned ID_REPORT = 32774;
constexpr unsigned ID_GRAPH_INTO_REPORT = 32784;

// Layout Manager.
constexpr unsigned ID_NEW_WIRE_LAYOUT = 32797;
constexpr unsigned ID_NEW_BAR_LAYOUT = 32804;
constexpr unsigned ID_OPEN_MILL_LAYOUT = 33073;
constexpr unsigned ID_SAVE_LAYOUT = 32869;
constexpr unsigned ID_CLOSE_LAYOUT = 32811;
constexpr unsigned ID_RENAME_LAYOUT = 32814;
constexpr unsigned ID_DUPLICATE_LAYOUT = 32870;
constexpr unsigned ID_DELETE_LAYOUT = 32871;
constexpr unsigned ID_LAYOUT_TABLE = 32961;
constexpr unsigned ID_LAYOUT_DESCRIPTION = 32868;
constexpr unsigned ID_DELETE_DEVICE = 32819;
constexpr unsigned ID_UNDO_LAYOUT = 32851;
constexpr unsigned ID_CUT_DEVICE = 32855;
constexpr unsigned ID_COPY_DEVICE = 32862;
constexpr unsigned ID_PASTE_DEVICE = 32856;

// Strings.
constexpr unsigned IDS_UNTYPED = 161;
constexpr unsigned IDS_HELP_FILE = 162;
constexpr unsigned IDS_PROCESS_WIRE_SUFFIX = 177;
constexpr unsigned IDS_PROCESS_BAR_SUFFIX = 723;
constexpr unsigned IDS_LAYOUT_WIRE_SUFFIX = 528;
constexpr unsigned IDS_LAYOUT_BAR_SUFFIX = 529;
constexpr unsigned IDS_MILL_BAR = 532;
constexpr unsigned IDS_MILL_WIRE_ROD = 533;
constexpr unsigned IDS_REPORT_TEMPLATE_MISSING = 313;
constexpr unsigned IDS_REPORT_TEMPLATE_FILE = 635;
constexpr unsigned IDS_LAYOUT_READ_ERROR = 374;
constexpr unsigned IDS_PROCESS_TITLE = 211;
constexpr unsigned IDS_MILL_LAYOUT = 104;
constexpr unsigned IDS_LAYOUT_MANAGER = 566;
constexpr unsigned IDS_REPORT = 110;
constexpr unsigned IDS_TECHNOLOGY_LABEL = 402;
constexpr unsigned IDS_HEAT_TRANSFER_LABEL = 553;
constexpr unsigned IDS_INDICATOR_MATERIAL = 33034;
constexpr unsigned IDS_INDICATOR_SLAB = 32971;
constexpr unsigned IDS_COULD_NOT_OPEN = 40143;
constexpr unsigned IDS_NO_HELP_PROGRAM = 61779;
constexpr unsigned IDS_NOT_A_PROGRAM_FILE = 61781;
constexpr unsigned IDS_DATA_NOT_COPIED = 61795;
constexpr unsigned IDS_DATA_FOLDER_UNREADABLE = 62876;
constexpr unsigned IDS_DATA_FOLDER_OF_ANOTHER = 63125;
constexpr unsigned IDS_IDENTIFICATION = 795;
// Why a command of the process bars is greyed: no process is open, or the active window takes none.
constexpr unsigned IDS_NO_PROCESS_OPEN = 62975;
constexpr unsigned IDS_NOT_A_PROCESS_WINDOW = 62976;
// The placeholder of an empty list of recent processes or layouts.
constexpr unsigned IDS_NO_RECENT_PROCESSES = 62977;
constexpr unsigned IDS_NO_RECENT_LAYOUTS = 62978;
