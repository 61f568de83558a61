#pragma once

// Command numbers of the editor. The menu, the accelerators and the toolbar name
// commands by these numbers, and the actions carry them as their ids.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;

constexpr int ID_NEW_CITY = 32771;
constexpr int ID_TOGGLE_PATHS = 32772;
constexpr int ID_NEW_LORD = 32774;
constexpr int ID_DELETE_SELECTION = 32775;
constexpr int ID_NEW_GENERAL = 32777;
constexpr int ID_VIEW_ZOOM_IN = 32778;
constexpr int ID_VIEW_ZOOM_OUT = 32779;
constexpr int ID_VIEW_ZOOM_ACTUAL = 32780;
constexpr int ID_VIEW_ZOOM_FIT = 32781;
constexpr int ID_VIEW_GENERALS = 32790;
constexpr int ID_EDIT_FIND = 32782;
constexpr int ID_CHECK_SCENARIO = 32791;
constexpr int ID_FILE_OPEN_FOLDER = 32792;
constexpr int ID_FILE_RELOAD = 32793;
constexpr int ID_HELP_SHORTCUTS = 32794;
constexpr int ID_HELP_EDITING = 32795;
constexpr int ID_FILE_COMPARE = 32796;
// The languages of 查看 > 语言: the system's, then simplified, traditional, English.
constexpr int ID_VIEW_LANGUAGE_SYSTEM = 32810;
constexpr int ID_VIEW_LANGUAGE_SIMPLIFIED = 32811;
constexpr int ID_VIEW_LANGUAGE_TRADITIONAL = 32812;
constexpr int ID_VIEW_LANGUAGE_ENGLISH = 32813;
constexpr int ID_COPY_GENERAL = 32830;
constexpr int ID_DELETE_GENERAL = 32831;
constexpr int ID_LORD_PROPERTIES = 32832;
// The recent data folders of the File menu: ID_FILE_RECENT_FOLDER1 + i.
constexpr int ID_FILE_RECENT_FOLDER1 = 32800;
constexpr int RECENT_FOLDER_COUNT = 4;
