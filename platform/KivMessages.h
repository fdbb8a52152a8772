/*
 * Fixes the numbers by which message handlers tell messages apart, and packs and unpacks the small
 * values carried in message parameters. The ids are grouped by the part of the program that uses
 * them rather than sorted, so a new one has to be compared with the whole list. A number has its
 * meaning together with its receiver, since some control messages and program messages share a
 * value. The helpers at the end work in pairs: what a MAKE function packs, the matching readers
 * take apart again.
 */
#pragma once
// Numeric ids of the window messages the program exchanges.
#include "KivTypes.h"

constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
// By the Windows convention, ids below this belong to the system and private ones start here. The
// IP address control counts from it: WM_USER + 100 is 0x464, the same number as
// WM_KIV_SCROLLBAR_RELAYOUT, so one switch cannot hold both as cases.
constexpr UINT WM_USER = 0x0400;

// IP address control: an address is MAKEIPADDRESS(b1, b2, b3, b4).
constexpr UINT IPM_CLEARADDRESS = WM_USER + 100;
constexpr UINT IPM_SETADDRESS = WM_USER + 101; // lParam the address
constexpr UINT IPM_GETADDRESS = WM_USER + 102; // lParam a DWORD*; returns the non-blank fields
constexpr UINT IPM_ISBLANK = WM_USER + 105;

// Gaps in this run are not free numbers: 0x465 to 0x46A and 0x46E, for example, are taken by the
// schedule step further down.
constexpr UINT WM_KIV_SCROLLBAR_RELAYOUT = 0x464;
constexpr UINT WM_KIV_TILE_DELETE = 0x46B;
constexpr UINT WM_KIV_TILE_ROTATED = 0x46C;
constexpr UINT WM_KIV_TILE_CROPPED = 0x46D;
constexpr UINT WM_KIV_LIST_ITEM_CHOSEN = 0x46F;
constexpr UINT WM_KIV_LIST_CLOSE = 0x470;
constexpr UINT WM_KIV_BACKGROUND_CHANGED = 0x474;
constexpr UINT WM_KIV_TEXT_FORMAT_CHANGED = 0x475;
constexpr UINT WM_KIV_IMAGE_LIST_CHANGED = 0x477;
constexpr UINT WM_KIV_VIDEO_LIST_CHANGED = 0x479;
constexpr UINT WM_KIV_SOURCE_CHANGED = 0x47A;
constexpr UINT WM_KIV_ZONE_CONTENT_CHANGED = 0x47B;
constexpr UINT WM_KIV_ZONE_TYPE_CHANGED = 0x47C;
constexpr UINT WM_KIV_ARROW_CLICKED = 0x484;
constexpr UINT WM_KIV_CANVAS_PAINTED = 0x4A0;
constexpr UINT WM_KIV_RICHEDIT_CHAR = 0x4A1;
constexpr UINT WM_KIV_OPERATION_RESULT = 0x4A3;
constexpr UINT WM_KIV_SAVE_FINISHED = 0x4A8;
constexpr UINT WM_KIV_TILE_CHANGE = 0x4AD;
constexpr UINT WM_KIV_IMAGE_SWAPPED = 0x4AE;
constexpr UINT WM_KIV_VIDEO_SWAPPED = 0x4AF;
constexpr UINT WM_KIV_IMAGE_REMOVED = 0x4B0;
constexpr UINT WM_KIV_VIDEO_REMOVED = 0x4B1;
constexpr UINT WM_KIV_STRIP_SELECT = 0x4B4;
constexpr UINT WM_KIV_STRIP_ADD = 0x4B5;
constexpr UINT WM_KIV_STRIP_MOVED = 0x4B6;
constexpr UINT WM_KIV_STRIP_DROPFILES = 0x4B8;
constexpr UINT WM_KIV_THUMB_HOVER = 0x4B9;
constexpr UINT WM_KIV_TEMPLATE_LOADED = 0x4BB;
constexpr UINT WM_KIV_RADIO_INFO = 0x500;
constexpr UINT WM_KIV_GRID_CHECK_CHANGED = 0x7EB;
constexpr UINT WM_KIV_TAB_SELCHANGE = 0x7EC;
constexpr UINT WM_KIV_EXPORT_REFRESH = 0x7ED;
constexpr UINT WM_KIV_ENABLE_BUTTONS = 0x7F1;
constexpr UINT WM_KIV_TUTORIAL_CLOSED = 0x7F2;
constexpr UINT WM_KIV_SHOW_TUTORIAL = 0x7F3;
constexpr UINT WM_KIV_TAB_DELETE = 0x1B6C;
constexpr UINT WM_KIV_EDIT_COMMIT = 0x2B11;
constexpr UINT WM_KIV_PREVIEW_END = 0x36C9;
constexpr UINT WM_KIV_PREVIEW_NEXT_PICTURE = 0x36CA; // wParam the zone index
constexpr UINT WM_KIV_PREVIEW_START_VIDEO = 0x36CC; // wParam the zone index
constexpr UINT WM_KIV_THUMBNAIL_READY = 0x36CD;
constexpr UINT WM_KIV_THUMBNAIL_SCAN_DONE = 0x36CE;

// The media browser of the schedule step and its folder watcher.
constexpr UINT WM_KIV_STRIP_RELAYOUT = 0x4A4;
constexpr UINT WM_KIV_BROWSER_COLLAPSE = 0xFA2;
// Stands for an entry at the end, so the indexes of the others stay as they are; an entry placed
// before others has WM_KIV_MEDIA_ITEM_INSERTED.
constexpr UINT WM_KIV_MEDIA_ITEM_ADDED = 0x36CF; // wParam the new entry, the last one
constexpr UINT WM_KIV_MEDIA_SCAN_DONE = 0x36D0;
constexpr UINT WM_KIV_MEDIA_ITEM_CHANGED = 0x36D1; // wParam the entry
// The former index no longer leads to the removed entry, which is why its kind travels along in
// lParam.
constexpr UINT WM_KIV_MEDIA_ITEM_REMOVED = 0x36D2; // wParam the former index, lParam its kind
// Entries from this index on move up by one: after an insert at 2, the old entry 2 is entry 3. The
// values 0x36D3 and 0x36D4, left out here, are used further down.
constexpr UINT WM_KIV_MEDIA_ITEM_INSERTED = 0x36D5; // wParam the new entry's index
constexpr UINT WM_KIV_MEDIA_FOLDER_RESET = 0x36D6;

constexpr UINT WM_KIV_GRAPH_EVENT = 0xB335;
constexpr UINT WM_KIV_CLIP_FINISHED = 0xB336;
constexpr UINT WM_KIV_CLIP_FAILED = 0xB337;

// The schedule step's windows and workers.
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr UINT WM_KIV_DELETE_CONTENT = 0x465;
constexpr UINT WM_KIV_RESET_SCROLL_ARROWS = 0x466;
constexpr UINT WM_KIV_SHOW_LEFT_ARROW = 0x467;
constexpr UINT WM_KIV_HIDE_RIGHT_ARROW = 0x468;
constexpr UINT WM_KIV_SHOW_RIGHT_ARROW = 0x469;
constexpr UINT WM_KIV_ADD_CONTENT = 0x46A;
constexpr UINT WM_KIV_TIME_CHANGED = 0x46E;
constexpr UINT WM_KIV_BLOCKS_CHANGED = 0x472;
constexpr UINT WM_KIV_BLOCK_CONTENT_ADDED = 0x47D;
constexpr UINT WM_KIV_DELETE_BLOCK = 0x480;
constexpr UINT WM_KIV_TIME_ENTER = 0x483;
constexpr UINT WM_KIV_REPLACE_CONTENT = 0x485;
constexpr UINT WM_KIV_ADD_CONTENTS_QUERY = 0x4A2;
constexpr UINT WM_KIV_TIMEBAR_CLEAR_SELECTION = 0x4A5;
constexpr UINT WM_KIV_RESET_ADD_AREA = 0x4A6;
constexpr UINT WM_KIV_DAY_FULL_QUERY = 0x4A7;
constexpr UINT WM_KIV_APPEND_TIME_BLOCK = 0x4A9;
constexpr UINT WM_KIV_SAVE_RESULT = 0x4AA;
constexpr UINT WM_KIV_DUPLICATE_BLOCK = 0x4AB;
constexpr UINT WM_KIV_ADD_INPUT_SOURCE = 0x4AC;
constexpr UINT WM_KIV_REFRESH_BROWSER = 0x4BA;
constexpr UINT WM_KIV_BROWSER_EXPANDED = 0x7EF;
constexpr UINT WM_KIV_SELECT_DAILY_SCHEDULE = 0x7F0;
constexpr UINT WM_KIV_SHOW_PENDING_NOTICE = 0x1A39;
constexpr UINT WM_KIV_TIMER_RESULT = 0x36D4;

// Software update.
constexpr UINT WM_KIV_UPDATE_PROGRESS_CHANGED = 0x5E5A; // the update dialog's state changed

// The publish step.
constexpr UINT WM_KIV_ADD_DEVICE_REQUEST = 0x36D3; // 1 look up the typed address (posted), 0 closed (sent)

// Keeps the low 16 bits of each number, so a larger or negative one is cut: MAKEWPARAM(-1, 2)
// gives 0x2FFFF, from which LOWORD reads 65535 and HIWORD 2. The masks also stop a negative low
// from overwriting the high half.
constexpr WPARAM MAKEWPARAM(int low, int high)
{
    return static_cast<WPARAM>((static_cast<DWORD>(low) & 0xFFFF) | ((static_cast<DWORD>(high) & 0xFFFF) << 16));
}
// The first field goes into the top byte, so addresses compare as numbers in their written order.
// The fields 10, 20, 30, 40 give 0x0A141E28; a field above 255 loses its upper bits, so 300
// becomes 44.
constexpr DWORD MAKEIPADDRESS(int b1, int b2, int b3, int b4)
{
    return (static_cast<DWORD>(b1 & 0xFF) << 24) | (static_cast<DWORD>(b2 & 0xFF) << 16) |
           (static_cast<DWORD>(b3 & 0xFF) << 8) | static_cast<DWORD>(b4 & 0xFF);
}
// The four readers undo MAKEIPADDRESS, from the top byte down: for 0x0A141E28 they return 10, 20,
// 30 and 40.
constexpr int FIRST_IPADDRESS(DWORD a) { return (a >> 24) & 0xFF; }
constexpr int SECOND_IPADDRESS(DWORD a) { return (a >> 16) & 0xFF; }
constexpr int THIRD_IPADDRESS(DWORD a) { return (a >> 8) & 0xFF; }
constexpr int FOURTH_IPADDRESS(DWORD a) { return a & 0xFF; }
// The result runs from 0 to 65535 without a sign; a caller that packed a negative number has to
// convert it back through a 16-bit signed type.
constexpr int LOWORD(WPARAM w) { return static_cast<int>(w & 0xFFFF); }
constexpr int HIWORD(WPARAM w) { return static_cast<int>((w >> 16) & 0xFFFF); }
